"""Adds the "#EXT-X-CORVID-" header tags to an ffmpeg HLS playlist, right
after its "#EXTM3U" line, so that the engine takes it as a web asset."""
import argparse

TAGS = [("host", "HOST"), ("uuid", "ASSETUUID"), ("type", "MEDIA-TYPE"),
        ("duration", "DURATION"), ("width", "WIDTH"), ("height", "HEIGHT"),
        ("framerate", "FRAMERATE"), ("gopsize", "GOPSIZE"), ("samplerate", "SAMPLERATE"),
        ("channels", "CHANNELCOUNT")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("playlist")
    for option, _ in TAGS:
        parser.add_argument("--" + option)
    args = parser.parse_args()
    with open(args.playlist) as source:
        lines = source.read().splitlines()
    if not lines or lines[0] != "#EXTM3U":
        raise SystemExit("not an m3u8 playlist: " + args.playlist)
    tags = ["#EXT-X-CORVID-%s:%s" % (tag, getattr(args, option))
            for option, tag in TAGS if getattr(args, option) is not None]
    with open(args.playlist, "w") as target:
        target.write("\n".join(lines[:1] + tags + lines[1:]) + "\n")


if __name__ == "__main__":
    main()
