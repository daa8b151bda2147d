# Every dependency comes from Debian's packages; nothing is downloaded at build time.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui)
find_package(PkgConfig REQUIRED)
pkg_check_modules(AVUTIL REQUIRED IMPORTED_TARGET libavutil)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
include(GoogleTest)
