// The library that the RUNPATH probe needs.
extern "C" __attribute__((visibility("default"))) int comRunpathNeeded() { return 2; }
