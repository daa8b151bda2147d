# Every dependency comes from Debian's packages; nothing is downloaded at build time.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Qt5 5.15 REQUIRED COMPONENTS Core)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
include(GoogleTest)
# Build-time tools of our own (tools/build) run on python3.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
