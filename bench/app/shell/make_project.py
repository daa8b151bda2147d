#!/usr/bin/python3
"""Writes a project document of 300 still clips on one track, each with six
raw effects and a positioner, for the project file benchmark.

Usage: make_project.py <output file>
"""
import sys
from xml.sax.saxutils import quoteattr

CLIPS = 300
SECOND = 1000000
RAW_EFFECTS = ["BasicImageAdjust", "Sharpen", "Vignette", "Tint", "Mosaic", "Shape Mask"]


def attributes(pairs):
    return " ".join(f"{name}={quoteattr(str(value))}" for name, value in pairs)


def effect(name, indent):
    pad = " " * indent
    common = attributes([
        ("type", "builtin"), ("defName", name), ("intensity", 0.75), ("isRegional", "false"),
        ("isIgnoreBackground", "false"), ("isInverseRegion", "false"),
        ("regionalFeatherWidth", 5), ("regionCoordinateSystemType", "NDC")])
    return (f"{pad}<videoFx {common}>\n{pad}    <fxParams>\n"
            f'{pad}        <fxParam type="float" key="Filter Intensity" value="0.75"/>\n'
            f"{pad}    </fxParams>\n{pad}</videoFx>\n")


def clip(index):
    pairs = [("clipType", 0), ("cropTransX", 0), ("cropTransY", 0), ("cropScale", 1),
             ("blankClip", "false"), ("splitAudio", "false"), ("index", index),
             ("path", ":/default_black.png"), ("avfileType", 1), ("trimIn", 0),
             ("trimOut", 2 * SECOND), ("inPoint", index * 2 * SECOND),
             ("outPoint", (index + 1) * 2 * SECOND), ("volume", 1), ("speed", 1),
             ("curvesSpeedString", ""), ("keepAudioPitch", "false"), ("fadeInDuration", 0),
             ("fadeOutDuration", 0), ("extraRotation", 0), ("enableClipFreezeFrame", "false"),
             ("freezeFrameTrimPos", 0)]
    pad = " " * 20
    text = f"{pad}<video {attributes(pairs)}>\n{pad}    <rawVideoFxs>\n"
    text += "".join(effect(name, 28) for name in RAW_EFFECTS)
    text += f"{pad}    </rawVideoFxs>\n"
    text += (f'{pad}    <positioner type="builtin" defName="Positioner">\n'
             f'{pad}        <fxParams>\n'
             f'{pad}            <fxParam type="float" key="Scale X" value="1"/>\n'
             f'{pad}        </fxParams>\n{pad}    </positioner>\n')
    return text + f"{pad}</video>\n"


def main():
    body = "".join(clip(i) for i in range(CLIPS))
    document = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<KSProject version="1.0.0" rulerDuration="0">\n'
        '    <timeline resWidth="1280" resHeight="720" fps="25/1" sampleRate="48000">\n'
        '        <videoTracks>\n'
        '            <videoTrack volume="1" uiIndex="1">\n'
        '                <videos>\n'
        f"{body}"
        '                </videos>\n'
        '            </videoTrack>\n'
        '        </videoTracks>\n'
        '    </timeline>\n'
        '</KSProject>\n')
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write(document)


if __name__ == "__main__":
    main()
