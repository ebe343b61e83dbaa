// autocall [--window] PROGID-or-{CLSID}, autocall --help
// The late-bound driver: creates a registered object, connects to its
// events and runs the commands read from standard input, one a line (see
// session.h), printing what each gives. Exits 0 at the end of input, 1 when
// the object cannot be created, 2 on a usage error; --help prints the usage
// on standard output and exits 0.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <QCoreApplication>

#include "platform/ui/application.h"
#include "tools/autocall/output.h"
#include "tools/autocall/session.h"

namespace {

constexpr const char* kUsage =
    "usage: autocall [--window] PROGID-or-{CLSID}  < script\n"
    "Creates the registered object, connects to its events and runs the commands\n"
    "read from standard input, one a line:\n"
    "  get NAME | put NAME VALUE | call NAME ARG... | pump MS | next-modal FILE\n"
    "  size W H | shot FILE | verb NAME   (size, shot and verb need --window)\n"
    "Exits 0 at the end of input, 1 when the object cannot be created, 2 on a\n"
    "usage error.\n";

// A usage error: the usage on standard error, exit code 2.
int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool window = false;
  const char* name = nullptr;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0 && !window) window = true;
    else if (argv[i][0] == '-' || name) return usage();
    else name = argv[i];
  }
  if (!name || !*name) return usage();

  // The application object falls back to the offscreen platform without a
  // display. Qt does not see our arguments.
  ui::Application application;
  QCoreApplication::setApplicationName(QStringLiteral("autocall"));

  autocall::Output output(stdout);
  int code = 0;
  {
    autocall::Session session(output);
    if (const auto failure = session.open(name, window)) {
      output.line(autocall::errorLine(*failure));
      code = 1;
    } else {
      std::string line;
      while (std::getline(std::cin, line)) session.execute(line);
    }
    session.close();
  }
  return code;
}
