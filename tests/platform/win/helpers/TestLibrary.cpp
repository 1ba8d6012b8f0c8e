// A tiny library for the library-loading tests.
extern "C" __attribute__((visibility("default"))) int qbr_test_add(int a, int b) { return a + b; }
extern "C" {
__attribute__((visibility("default"))) int qbr_test_value = 42;
}
