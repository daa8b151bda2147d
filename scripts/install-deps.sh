#!/usr/bin/env bash
# Installs every system package the project needs, and only what dpkg says is
# missing. This is the one place that lists system packages.
set -euo pipefail

PACKAGES=(
    # toolchain
    build-essential cmake ninja-build ccache pkg-config python3 git
    # a faster linker for the large test programs
    lld
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev faketime
    # Qt 5.15
    qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev qttools5-dev-tools
    # TIFF and WebP decoding beside Qt's own PNG, JPEG, GIF and BMP
    qt5-image-formats-plugins
    # FFmpeg 5.1 and its command-line tool (tests generate media with it)
    libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev ffmpeg
    # compression, archives, 3D models, audio tempo, schemas
    zlib1g-dev libquazip1-qt5-dev libassimp-dev libsoundtouch-dev
    libflatbuffers-dev flatbuffers-compiler
    # the shader collection packer: GLSL to SPIR-V and back into each dialect
    glslang-tools spirv-cross
    # the inference runtime's test references (model builder, numpy arrays)
    # and its kernels' benchmark reference
    python3-flatbuffers python3-numpy libopenblas-dev
    # ONNX graphs that the runtime's tests convert into model buffers
    python3-onnx
    # FreeType's own glyph rendering, the reference of the glyph mask tests
    python3-freetype
    # OpenGL through EGL on Mesa (llvmpipe runs without a display)
    libegl-dev libgl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
    # audio output; its tests play through PulseAudio's null sink over ALSA
    libasound2-dev pulseaudio pulseaudio-utils libasound2-plugins
    # real windows in tests, fonts
    xvfb xauth fonts-dejavu-core fontconfig
    # window tests of the editor: a window manager, a way to find and click
    # windows, and xprop to see that the window manager runs
    xdotool openbox x11-utils
    # offline speech recognition for captions from speech: the library, its US
    # English model, its tools (the benchmark's reference) and its recordings
    libpocketsphinx-dev pocketsphinx-en-us pocketsphinx pocketsphinx-testdata
    # CJK and colour emoji fonts for caption text layout
    fonts-wqy-microhei fonts-noto-color-emoji
    # the CIE 1964 colour-matching functions the tint's black-body table is computed from
    colord-data
    # reference tools used by tests
    zip unzip libxml2-utils imagemagick opencolorio-tools
    # EXIF orientation of the image reader tests
    libimage-exiftool-perl
    # bsdtar, a third ZIP writer and reader for the archive tests
    libarchive-tools
    # test certificates for the HTTPS web media tests; curl as the benchmark reference
    openssl curl
    # face maths: the linear-algebra reference of the float matrix tests and
    # the single-precision FFT beside which the 2-D real FFT is benchmarked
    python3-scipy libfftw3-dev
    # public-domain photographs for the face tests, and the tool that writes
    # the head models' meshes as FBX
    python3-skimage assimp-utils
    # the by-hand comparison of our face boxes with OpenCV's Haar cascade
    python3-opencv opencv-data
    # clang: the fuzz build's compiler, and the test that keeps the engine's
    # sources compiling with it
    clang
)

missing=()
for pkg in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
    SUDO=()
elif command -v sudo >/dev/null; then
    SUDO=(sudo)
else
    echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update
"${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
