/*
 * Module start-up always reports success, and exit returns zero.
 */
#include "tagstore/keyhive_app.h"

bool CKeyhiveApp::InitInstance() { return true; }

int CKeyhiveApp::ExitInstance() { return 0; }
