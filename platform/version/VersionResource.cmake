# timekeep_version_resource(TARGET DESCRIPTION_FILE)
# Builds the version block that DESCRIPTION_FILE describes (format in
# platform/version/version_description.h) into TARGET's file, in the
# ".timekeep_version" section, where platform/version reads it back. TARGET is
# a shared library, module or executable defined in the calling folder; a
# relative DESCRIPTION_FILE is taken from that folder.
function(timekeep_version_resource target description)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "timekeep_version_resource: no target ${target}")
  endif()
  get_target_property(kind ${target} TYPE)
  if(NOT kind MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
    message(FATAL_ERROR "timekeep_version_resource: ${target} is a ${kind}; "
                        "only a linked binary carries its version block in its file")
  endif()
  cmake_path(ABSOLUTE_PATH description BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
             OUTPUT_VARIABLE source)
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${target}_version_block.cpp")
  add_custom_command(
    OUTPUT "${generated}"
    COMMAND versiongen "${source}" "${generated}"
    DEPENDS versiongen "${source}"
    COMMENT "Version block of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${generated}")
endfunction()
