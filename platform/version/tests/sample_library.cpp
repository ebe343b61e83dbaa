// A library that exists only to carry a version block for the tests.
extern "C" int version_sample_answer() { return 42; }
