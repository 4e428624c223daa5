// Carries the test programs' shared precompiled header; compiles to nothing.
