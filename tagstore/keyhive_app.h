// CKeyhiveApp: the Keyhive library's module object. One static instance,
// theApp, is built first when the library loads; its InitInstance runs when
// the library first serves a call and ExitInstance does nothing of its own.
#pragma once

class CKeyhiveApp {
 public:
  // TRUE: the library is ready.
  bool InitInstance();
  int ExitInstance();
};

extern CKeyhiveApp theApp;
