// TimekeepTest: the hand-driven test host of the scheduler control. It takes
// no command line; its INI file is Timekeep.ini in the current directory.
#include <cstdio>
#include <string>

#include "platform/ui/application.h"
#include "testprogram/Program.h"

int main(int argc, char** argv) {
  // Arguments go to Qt only (the program itself reads none).
  ui::Application application(argc, argv);
  {
    TimekeepTestProgram program;
    std::string failure;
    if (!program.Start(failure)) {
      std::fprintf(stderr,
                   "TimekeepTest: %s\n"
                   "The Keyhive, Tmkp_2 and Logpane libraries must be built and registered: "
                   "start the program with scripts/run.sh\n",
                   failure.c_str());
      return 1;
    }
    (void)program.Run();
    // The forms and their controls go while the application still lives.
    program.Finish();
  }
  return 0;
}
