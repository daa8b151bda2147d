// Opens a CAF file and reads frame 0 as an image and as a frame, printing
// "open", "image" and "frame" for what it got; the tests run it under limits
// (prlimit) that a whole test program could not live with.
#include "engine/media/caf/EkCafReader.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    CEkCafReader reader(CEkString::fromUtf8(argv[1]));
    std::printf("open=%d\n", reader.isOpen() ? 1 : 0);
    std::printf("image=%d\n", reader.readFrameImage(0).isNull() ? 0 : 1);
    IEkVideoFrame* frame = nullptr;
    reader.readFrame(0, &frame);
    std::printf("frame=%d\n", frame ? 1 : 0);
    if (frame)
        frame->Release();
    return 0;
}
