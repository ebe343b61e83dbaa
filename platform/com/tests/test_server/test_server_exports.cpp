// The test server library's exports.
#include "platform/com/server_exports.h"
#include "platform/com/tests/test_server/test_object.h"

namespace {

// Gives the server module the test type library and registers TestObject, pairing its
// registration() with createInstance as the factory for new instances.
void describeTestServer(com::ServerModule& module) {
  module.setTypeLibrary(com_test::testServerTypeLibrary());
  module.addClass(com_test::TestObject::registration(), &com_test::TestObject::createInstance<>);
}

}  // namespace

COM_INPROCESS_SERVER(describeTestServer)
