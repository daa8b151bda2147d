// lutgrade: bakes a grading file into the engine's LUT file; the build uses
// it to make the LUTs the engine's resources ship.
#include "tools/lutconv/LutInfo.h"
#include "tools/lutconv/format/EkLutFileFormat.h"
#include "tools/lutconv/grading/LutGrading.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lutgrade <grading file> <output .xslut>\n");
        return 2;
    }
    LutGrading grading;
    LutInfo lut;
    if (LutReadGrading(QString::fromLocal8Bit(argv[1]), &grading) < 0 ||
        LutBakeGrading(grading, &lut) < 0) {
        std::fprintf(stderr, "lutgrade: cannot bake %s\n", argv[1]);
        return 1;
    }
    if (lut.writeXsLut(EkLutReadableVersion, QString::fromLocal8Bit(argv[2])) < 0) {
        std::fprintf(stderr, "lutgrade: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
