# Every dependency comes from Debian's packages; nothing is downloaded at build time.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui)
find_package(Qt5 5.15 REQUIRED COMPONENTS Widgets Concurrent)
# Web media: HTTP on the GUI thread (engine/media's web reader manager).
find_package(Qt5 5.15 REQUIRED COMPONENTS Network)
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS EGL)
pkg_check_modules(AVUTIL REQUIRED IMPORTED_TARGET libavutil)
pkg_check_modules(SWSCALE REQUIRED IMPORTED_TARGET libswscale)
pkg_check_modules(AVFORMAT REQUIRED IMPORTED_TARGET libavformat)
pkg_check_modules(AVCODEC REQUIRED IMPORTED_TARGET libavcodec)
pkg_check_modules(SWRESAMPLE REQUIRED IMPORTED_TARGET libswresample)
pkg_check_modules(SOUNDTOUCH REQUIRED IMPORTED_TARGET soundtouch)
# The audio output device plays through ALSA.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
# Captions from speech recognise offline with pocketsphinx. Debian's .pc file
# names an include folder that the package does not ship, which an imported
# target refuses, so the target keeps only the folders that exist.
pkg_check_modules(POCKETSPHINX REQUIRED pocketsphinx)
add_library(ek_pocketsphinx INTERFACE)
foreach(folder IN LISTS POCKETSPHINX_INCLUDE_DIRS)
    if(IS_DIRECTORY ${folder})
        target_include_directories(ek_pocketsphinx SYSTEM INTERFACE ${folder})
    endif()
endforeach()
target_link_libraries(ek_pocketsphinx INTERFACE ${POCKETSPHINX_LINK_LIBRARIES})
# flatc compiles the inference runtime's model schema at build time.
find_package(FlatBuffers CONFIG REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# python3 runs our build-time tools (tools/build) and, in tests, the standard
# library as a reference. Debian's interpreter is preferred: a version
# manager's shim in PATH can cost seconds per start.
find_program(EK_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(EK_PYTHON3)
    set(Python3_EXECUTABLE ${EK_PYTHON3})
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(EK_PYTHON3 ${Python3_EXECUTABLE})
# 3D model import (Debian's Assimp 5.2).
pkg_check_modules(ASSIMP REQUIRED IMPORTED_TARGET assimp)
