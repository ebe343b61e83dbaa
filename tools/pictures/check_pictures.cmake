# Runs PROGRAM FOLDER in an empty FOLDER and checks the twelve pictures.
file(REMOVE_RECURSE ${FOLDER})
execute_process(COMMAND ${PROGRAM} ${FOLDER} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "timekeep-pictures exited with ${result}\n${out}\n${err}")
endif()
set(expected event-list.png
    dialog-0-once.png dialog-1-hundred-milliseconds.png dialog-2-seconds.png dialog-3-minutes.png
    dialog-4-hours.png dialog-5-daily.png dialog-6-weekly.png dialog-7-monthly.png
    about-timekeep.png keyhive-properties.png about-keyhive.png)
foreach(name ${expected})
  set(path ${FOLDER}/${name})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "missing ${path}")
  endif()
  file(SIZE ${path} size)
  if(size EQUAL 0)
    message(FATAL_ERROR "empty ${path}")
  endif()
  file(READ ${path} signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "not a PNG: ${path}")
  endif()
endforeach()
