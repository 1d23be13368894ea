// The headless libraries as one shared object (see tests/CMakeLists.txt):
// nothing of its own, everything comes from the libraries linked whole.
