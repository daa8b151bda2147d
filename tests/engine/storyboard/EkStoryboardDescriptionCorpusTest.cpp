// Generated descriptions against an independent reading of the same rules:
// python3 writes scenes from a fixed seed, reads them back with xml.etree
// and dumps the fields the rules give; the parser's model must dump alike.
#include "engine/storyboard/EkStoryboardDescriptionParser.h"

#include "tests/engine/storyboard/EkStoryboardDescriptionTestSupport.h"
#include "tests/engine/storyboard/EkStoryboardTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Each of 60 rounds writes N.xml and the expected dump N.txt into the folder passed as the first
// argument. Attributes appear with a probability of 0.7, with values that mix good, empty and
// malformed text; a malformed number reads as 0. Python integers do not overflow, so the limit of
// 2**31 - 1 is applied by hand: clipStart 2147483000 with clipDuration 5000 ends at 2147483647. A
// track with a valid source but an empty rectangle is dropped after it has raised the duration, so
// the order of the steps in read_track matters.
const char* const kCorpusScript = R"PY(
import os, random, sys
import xml.etree.ElementTree as ET

out = sys.argv[1]
rng = random.Random(106)
INTS = ['0', '5', '-3', '100', '1000', '', 'abc', '2147483000', '5000']
FLOATS = ['0', '10', '-4', '71.5', '100.25', '', 'x', '640']
BOOLS = ['1', '0', 'true', 'yes', 'no', 'TRUE', '', '2']
SOURCES = ['a.png', 'b.CAF', 'c.caf.png', ':1', ':$2', ':$0', ':$x', '', ':!1x']
BLENDS = ['normal', 'add', 'Normal', 'multiply', 'hardMix', '']
CAF = ['repeatLastFrame', 'repeat', 'mirror', 'none', 'default', 'other', '']
SCENE = ['1280', '720', '0', '-5', '640', '']
MODES = ['normal', 'multiply', 'subtract', 'screen', 'add', 'exclusion', 'darken', 'burn',
         'linearBurn', 'lighten', 'dodge', 'overlay', 'softLight', 'hardLight', 'vividLight',
         'pinLight', 'linearLight', 'hardMix', 'difference']

def attrs(pools):
    return ''.join(' %s="%s"' % (n, rng.choice(p)) for n, p in pools if rng.random() < 0.7)

TRACK = [('width', FLOATS), ('height', FLOATS), ('centerX', FLOATS), ('centerY', FLOATS),
         ('clipStart', INTS), ('clipDuration', INTS), ('repeat', BOOLS), ('repeatInterval', INTS),
         ('stretch', BOOLS), ('blendingMode', BLENDS), ('cafLoopMode', CAF),
         ('posterTimeHint', INTS)]

def track():
    text = rng.random() < 0.25
    source = rng.choice(['t', '']) if text else rng.choice(SOURCES)
    name = 'textTrack' if text else 'track'
    return '<%s source="%s"%s/>' % (name, source, attrs(TRACK))

def group(depth):
    body = ''.join(group(depth + 1) if depth < 2 and rng.random() < 0.3 else track()
                   for _ in range(rng.randint(0, 3)))
    return '<trackGroup%s>%s</trackGroup>' % (attrs([('stretch', BOOLS)]), body)

def document():
    scene = ' sceneWidth="%s" sceneHeight="%s"' % (rng.choice(SCENE), rng.choice(SCENE))
    body = ''.join(group(1) if rng.random() < 0.3 else track() for _ in range(rng.randint(1, 6)))
    return '<storyboard%s>%s</storyboard>' % (scene, body)

def present(e, n):
    return e.get(n, '') != ''

def to_int(s):
    try:
        return int(s), True
    except ValueError:
        return 0, False

def i(e, n):
    return to_int(e.get(n, ''))[0]

def f(e, n):
    try:
        return float(e.get(n, ''))
    except ValueError:
        return 0.0

def b(e, n):
    v = e.get(n, '')
    if v == '':
        return False
    k, ok = to_int(v)
    return k != 0 if ok else v.lower() in ('true', 'yes')

class Desc:
    duration = 0
    poster = 0

def read_track(e, inherited, d, lines):
    text = e.tag == 'textTrack'
    src = e.get('source', '')
    if not src:
        return False
    ext, caf = -1, 0
    if text:
        st = 6
    elif src == ':1':
        st = 3
    elif src.startswith(':!1'):
        st = 5
    elif src.startswith(':$'):
        n, ok = to_int(src[2:])
        if not ok:
            return False
        st, ext = 1, max(0, n - 1)
    elif src.lower().endswith('.caf'):
        st = 2
        caf = {'repeatLastFrame': 3, 'repeat': 1, 'mirror': 2, 'none': 0,
               'default': -1}.get(e.get('cafLoopMode', ''), 0)
    else:
        st = 0
    w, h = max(0.0, f(e, 'width')), max(0.0, f(e, 'height'))
    font = int(h + 0.5) if text else -1
    l, r, bo, t = 0.0, 0.0, 0.0, 0.0
    if not text:
        l = f(e, 'centerX') - w / 2
        r = l + w
        bo = f(e, 'centerY') - h / 2
        t = bo + h
    cs = max(0, i(e, 'clipStart'))
    ce = min(cs + max(1, i(e, 'clipDuration')), 2**31 - 1)
    d.duration = max(d.duration, ce)
    rep = b(e, 'repeat')
    ri = max(0, i(e, 'repeatInterval')) if rep else 0
    stretch = False if rep else (b(e, 'stretch') or inherited)
    if text and d.poster == 0:
        if present(e, 'posterTimeHint'):
            hint = min(cs + i(e, 'posterTimeHint'), 2**31 - 1)
            d.poster = min(ce - 1, max(cs, hint))
        else:
            d.poster = cs
    blend = 0
    if present(e, 'blendingMode'):
        v = e.get('blendingMode')
        blend = MODES.index(v) if v in MODES else 0
    if not (cs < ce and (st in (3, 6) or not (l >= r and bo >= t))):
        return False
    lines.append('track %d %d %d %d %.6g %.6g %.6g %.6g %d %d %d %d %d %d %d' % (
        1 if text else 0, st, ext, caf, l, t, r, bo, cs, ce, rep, ri, stretch, blend, font))
    return True

def read_children(e, inherited, d, lines):
    kept = 0
    for c in e:
        if c.tag in ('track', 'textTrack'):
            kept += read_track(c, inherited, d, lines)
        elif c.tag == 'trackGroup':
            stretch = b(c, 'stretch')
            mine = ['group %d' % (stretch or inherited)]
            if read_children(c, stretch or inherited, d, mine):
                lines.extend(mine + ['end'])
                kept += 1
    return kept

for index in range(60):
    text = document()
    root = ET.fromstring(text)
    d = Desc()
    sw, sh = max(0.0, f(root, 'sceneWidth')), max(0.0, f(root, 'sceneHeight'))
    lines = []
    if sw > 0 and sh > 0:
        read_children(root, False, d, lines)
    lines.insert(0, 'scene %.6g %.6g %.6g %d' % (sw, sh, d.duration, d.poster))
    open(os.path.join(out, '%d.xml' % index), 'w').write(text)
    open(os.path.join(out, '%d.txt' % index), 'w').write('\n'.join(lines) + '\n')
print('done')
)PY";

// Takes four doubles because the script prints rectangles with %.6g, whereas std::to_string would
// print six fixed decimals and never match. The pattern needs exactly four floating-point
// conversions, as snprintf cannot check them against the arguments.
std::string format(const char* pattern, double a, double b, double c, double d)
{
    // A %.6g number takes at most 13 characters, as in -1.23457e+308, so four of them with their
    // separators fit easily.
    char line[256];
    std::snprintf(line, sizeof line, pattern, a, b, c, d);
    return line;
}

// Recurses in document order and appends to one string, giving a group header, its children and an
// "end" line, just as read_children nests its lines. The "end" lines matter: without them a track
// after a group would look the same as a track inside it.
void dumpEntries(const std::vector<SEkStoryboardEntry>& entries, std::string& out)
{
    for (const SEkStoryboardEntry& entry : entries) {
        // The group case ends with continue, so entry.track is dereferenced only for entries that
        // are not groups.
        if (entry.isGroup()) {
            out += "group " + std::to_string(int(entry.group->stretch)) + "\n";
            dumpEntries(entry.group->children, out);
            out += "end\n";
            continue;
        }
        const SEkStoryboardTrack& t = *entry.track;
        // The field order must match the script's '%d' line, so a new field has to be added in
        // both places. For example, source ':$2' with width 10, height 10 and clipDuration 5 gives
        // "track 0 1 1 0 -5 5 5 -5 0 5 0 0 0 0 -1": external index 2 - 1, the rectangle as left,
        // top, right, bottom, the clip from 0 to 5, and -1 because there is no text layout.
        out += "track " + std::to_string(t.kind) + " " + std::to_string(t.sourceType) + " " +
               std::to_string(t.externalIndex) + " " + std::to_string(t.cafLoopMode) + " " +
               format("%.6g %.6g %.6g %.6g", t.rect.left, t.rect.top, t.rect.right, t.rect.bottom) +
               " " + std::to_string(t.clipStart) + " " + std::to_string(t.clipEnd) + " " +
               std::to_string(int(t.repeat)) + " " + std::to_string(t.repeatInterval) + " " +
               std::to_string(int(t.stretch)) + " " + std::to_string(t.blendingMode) + " " +
               std::to_string(t.textLayout ? t.textLayout->fontSize : -1) + "\n";
    }
}

// The scene line comes first, as the script inserts its own at position 0 once the tracks have
// settled duration and poster time. With %.6g a duration of 2147483647 prints as 2.14748e+09, so
// tiny differences in huge durations show up only in the clip ends, which are printed in full.
std::string dump(const SEkStoryboardDescription& d)
{
    char scene[128];
    // The arguments pass through varargs, so the three sizes must stay floating point and
    // posterTime an int; a changed field type needs a changed pattern here.
    std::snprintf(scene, sizeof scene, "scene %.6g %.6g %.6g %d\n", d.sceneWidth, d.sceneHeight,
                  d.duration, d.posterTime);
    std::string out = scene;
    dumpEntries(d.entries, out);
    return out;
}

// Runs the script once, then compares whole dumps per document, so a lost, added or reordered
// entry fails as surely as a wrong value.
TEST(EkStoryboardDescriptionCorpus, ModelAgreesWithAnIndependentReading)
{
    const std::string folder = EkFreshTestFolder();
    int status = 0;
    const std::string output =
        EkReadCommandOutput(EkPythonCommand(kCorpusScript, "'" + folder + "'"), &status);
    // Without a working python3 the test fails here instead of being skipped, and the command's
    // output is shown as the reason.
    ASSERT_EQ(status, 0) << output;
    // The script prints "done" after its loop, so finding it shows that the loop reached its end.
    ASSERT_NE(output.find("done"), std::string::npos);
    // Half of the scene sizes are positive and both must be, so about 15 of 60 documents can hold
    // entries, before tracks are dropped. Without this count the comparison could pass on little
    // more than bare scene lines.
    int nonEmpty = 0;
    // The bound must equal the range(60) in the script, or documents would go unread.
    for (int index = 0; index < 60; ++index) {
        const std::string base = folder + "/" + std::to_string(index);
        const std::string text = EkFileText(base + ".xml");
        SCOPED_TRACE(text);
        // Declared before the description so that it is destroyed after it; the description keeps
        // a pointer to its context.
        CEkStoryboardParseContext context;
        const EkLogCapture refusals; // the corpus holds bad values on purpose
        const auto description = EkParseDescriptionText(context, text);
        EXPECT_EQ(dump(*description), EkFileText(base + ".txt"));
        nonEmpty += !description->isEmpty();
    }
    EXPECT_GE(nonEmpty, 10); // the corpus reaches past the scene size
}

} // namespace
