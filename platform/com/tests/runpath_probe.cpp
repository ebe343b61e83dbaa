// A library whose only point is what it needs and where it looks for it.
extern "C" int comRunpathNeeded();
extern "C" __attribute__((visibility("default"))) int comRunpathProbe() { return comRunpathNeeded() + 1; }
