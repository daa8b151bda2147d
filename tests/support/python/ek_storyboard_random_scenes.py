#!/usr/bin/python3
"""Random storyboard descriptions for checking the drawing against the CPU
reference: image and input video tracks at random places, sizes, turns and
opacities with the fixed-function blending modes. A fixed seed gives the same
scenes every run.

Usage: ek_storyboard_random_scenes.py seed count picture
Prints one description per line.
"""
import random
import sys

# The modes drawn straight into the output; the compositor's modes are
# checked on aligned scenes of their own, where no sampling error meets
# their steep and stepped curves.
MODES = ["normal", "multiply", "subtract", "screen", "add", "exclusion"]


def track(rng, picture):
    source = rng.choice([picture, picture, ":1"])
    width = rng.uniform(30, 150)
    size = "width='%.3f'" % width
    if rng.random() < 0.7:
        size += " height='%.3f'" % rng.uniform(20, 90)
    transform = ("<effect name='transform'><param name='rotationZ' value='%.3f'/>"
                 "<param name='scaleX' value='%.3f'/><param name='scaleY' value='%.3f'/>"
                 "<param name='opacity' value='%.3f'/></effect>" %
                 (rng.uniform(-180, 180), rng.uniform(0.5, 1.5), rng.uniform(0.5, 1.5),
                  rng.uniform(0.3, 1.0)))
    return ("<track source='%s' clipStart='0' clipDuration='1000' centerX='%.3f' "
            "centerY='%.3f' %s blendingMode='%s'>%s</track>" %
            (source, rng.uniform(-60, 60), rng.uniform(-35, 35), size, rng.choice(MODES),
             transform))


def main():
    seed, count, picture = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    for _ in range(count):
        tracks = "".join(track(rng, picture) for _ in range(rng.randint(1, 4)))
        print("<storyboard sceneWidth='160' sceneHeight='90' duration='1000'>%s</storyboard>" %
              tracks)


if __name__ == "__main__":
    main()
