#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target in fuzz/: one folder per target
under the given folder, each seed a small file, then a ".written" stamp.

The seeds are ordinary and awkward inputs for each parser; archives and zlib
streams are made here with python's zipfile and zlib, with fixed times, so the
corpus is the same on every build.
"""
import io
import os
import shutil
import struct
import sys
import zipfile
import zlib

TIME = (2020, 1, 2, 3, 4, 6)


def archive(entries, compression=zipfile.ZIP_DEFLATED):
    """A ZIP archive of (name, bytes, mode) entries; mode None for a file."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', compression) as z:
        for name, data, mode in entries:
            info = zipfile.ZipInfo(name, TIME)
            info.compress_type = compression
            info.create_system = 3
            info.external_attr = (mode if mode else 0o100644) << 16
            z.writestr(info, data)
    return out.getvalue()


def files(*pairs, compression=zipfile.ZIP_DEFLATED):
    return archive([(name, data, None) for name, data in pairs], compression)


def prefixed(data, declared=None):
    size = len(data) if declared is None else declared
    return struct.pack('>I', size) + zlib.compress(data)


ARCHIVES = {
    'plain': files(('a.txt', b'hello\n'), ('dir/b.txt', b'PKPK' * 20)),
    'stored': files(('x' + 'PK' * 6, b'x' + b'PK' * 40), ('y', b''),
                    compression=zipfile.ZIP_STORED),
    'folders': archive([('dir/', b'', 0o040755), ('dir/sub/', b'', 0o040755),
                        ('dir/sub/c.txt', b'c' * 300, None)]),
    'climbing': files(('../up.txt', b'up'), ('/absolute.txt', b'abs'),
                      ('a/../../b.txt', b'b'), ('./', b'')),
    'link': archive([('link', b'../outside', 0o120777),
                     ('link/escaped.txt', b'x', None)]),
    'empty': files(),
}

TEXT = ('<?xml version="1.0" encoding="UTF-8"?>\n'
        '<!DOCTYPE r [<!ENTITY e "entity">]>\n'
        '<r id="1" name=\'n\' xmlns:p="urn:p"><p:c>&e;&amp;&#233;'
        '<![CDATA[<raw>]]></p:c><!-- note --><?pi data?><empty/></r>\n')

def shader_collection(version=1, cut=0):
    """A shader collection file: a uniform block of one member and two
    variants whose source declares it as a struct-typed uniform."""
    def text(value):
        return struct.pack('<I', len(value)) + value
    block = (text(b'UniformBlock') + text(b'ubuf') + struct.pack('<ihhh', 16, 0, 0, 1) +
             text(b'inverseMask') + struct.pack('<hiih', 1, 0, 4, 0) + struct.pack('<hh?h', 0, 0, False, 0))
    source = (b'#version 100\nstruct UniformBlock\n{\n    float inverseMask;\n};\n'
              b'uniform UniformBlock ubuf;\nvoid main() { gl_FragColor = vec4(ubuf.inverseMask); }\n')
    variants = b''.join(struct.pack('<iii', 1, v, f) + text(source) + text(b'main') + struct.pack('<i', 0)
                        for v, f in ((100, 1), (120, 0)))
    payload = (struct.pack('<hhhh', version, 4, 0, 0) + struct.pack('<h', 1) + block +
               struct.pack('<hhhh', 0, 0, 0, 0) + struct.pack('<iii', 0, 0, 0) +
               struct.pack('<h', 2) + variants + struct.pack('<h', 1) +
               struct.pack('<iiih', 1, 100, 1, 1) + struct.pack('<hhh', 0, 1, 2))
    return prefixed(payload[:len(payload) - cut] if cut else payload)


def png(width, height, rows, colour_type=6):
    """A PNG with the given raw rows (each led by its filter byte)."""
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    header = struct.pack('>IIBBBBB', width, height, 8, colour_type, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
            + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


def bmp(width, height):
    """A 24-bit bottom-up BMP of grey pixels."""
    row = bytes([128] * (width * 3)) + bytes((-width * 3) % 4)
    pixels = row * height
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b'BM' + struct.pack('<IHHI', 14 + 40 + len(pixels), 0, 0, 54) + info + pixels


def default_captions():
    """The engine's own default caption descriptions, read from resources/
    (the files at the folder's top; the presets live in sub-folders)."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..',
                          'resources', 'storyboard', 'appfx', 'storyboard')
    paths = [os.path.join(folder, name) for name in sorted(os.listdir(folder))]
    return {os.path.basename(path): open(path, 'rb').read() for path in paths if os.path.isfile(path)}


def storyboard_descriptions():
    """Every 2D storyboard description under resources/ (the files whose root
    is "storyboard"), named by their path, and a few awkward documents."""
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'resources')
    seeds = {}
    for folder, _, names in sorted(os.walk(root)):
        for name in sorted(names):
            path = os.path.join(folder, name)
            data = open(path, 'rb').read()
            if name.endswith('.xml') and b'<storyboard ' in data:
                seeds[os.path.relpath(path, root).replace(os.sep, '-')] = data
    scene = b"<storyboard sceneWidth='1280' sceneHeight='720'>"
    seeds['deep-groups'] = scene + b'<trackGroup>' * 100 + b"<track source='a.png' " \
        b"width='5' height='5'/>" + b'</trackGroup>' * 100 + b'</storyboard>'
    seeds['wipe'] = scene + b"<wipeSrcTrack><effect name='transform'><param name='scaleX' " \
        b"value='0'/></effect></wipeSrcTrack><track source=':$x' width='1' height='1'/>" \
        b"<track source='b.caf' clipStart='2147483000' clipDuration='5000' repeat='1' " \
        b"width='1' height='1'/></storyboard>"
    seeds['chars'] = scene + b"<textTrack source='t' charAnimation='1' posterTimeHint='-9'>" \
        b"<charAnimationDesc phaseMode='x'><charAnimation period='0' firstIndex='9'>" \
        b"<effect name='transform' anchorMode='y'/></charAnimation></charAnimationDesc>" \
        b"<complexRender/></textTrack></storyboard>"
    return seeds


STICKER = (b"<storyboard sceneWidth='720' sceneHeight='1280'><track source='a.png' "
           b"width='100' height='100' stickerConstraint='shc*0.5'><param name='transX' "
           b"stickerConstraint='sw*0.2+x'/><key time='0' value='1'/></track></storyboard>")


def bits_writer():
    """Big-endian bit fields and Exp-Golomb codes for parameter sets."""
    out = []

    def put(value, count):
        out.extend((value >> i) & 1 for i in range(count - 1, -1, -1))

    def ue(value):
        coded = value + 1
        put(0, coded.bit_length() - 1)
        put(coded, coded.bit_length())

    def finish():
        put(1, 1)
        while len(out) % 8:
            out.append(0)
        return bytes(int(''.join(map(str, out[i:i + 8])), 2) for i in range(0, len(out), 8))
    return put, ue, finish


def hevc_sps(transfer):
    """An HEVC SPS (NAL header included) with a VUI colour description."""
    put, ue, finish = bits_writer()
    put(0x4201, 16)
    put(0, 4); put(0, 3); put(1, 1)
    put(0, 2); put(0, 1); put(1, 5); put(0x60000000, 32); put(0, 4)
    put(0, 32); put(0, 11); put(0, 1); put(93, 8)
    for value in (0, 1, 64, 48):
        ue(value)
    put(0, 1)
    for value in (0, 0, 4):
        ue(value)
    put(1, 1)
    for value in (4, 0, 0, 0, 1, 0, 1, 0, 1):
        ue(value)
    put(0, 1); put(0, 1); put(1, 1); put(0, 1)
    ue(1); ue(1); ue(0); ue(0); put(1, 1)
    put(0, 1); put(1, 1); put(1, 1)
    put(1, 1)
    put(0, 1); put(0, 1); put(1, 1); put(5, 3); put(0, 1); put(1, 1)
    put(9, 8); put(transfer, 8); put(9, 8)
    put(0, 1); put(0, 3); put(0, 1); put(0, 1)
    put(0, 1)
    return finish()


def hvcc(*units):
    record = bytearray(22)
    record[0] = 1
    record[21] = 0x0F
    record.append(len(units))
    for unit in units:
        record += bytes([0x80 | (unit[0] >> 1)]) + struct.pack('>HH', 1, len(unit)) + unit
    return bytes(record)


def wav(samples):
    data = struct.pack('<%dh' % len(samples), *samples)
    return (b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVEfmt ' +
            struct.pack('<IHHIIHH', 16, 1, 1, 8000, 16000, 2, 16) + b'data' +
            struct.pack('<I', len(data)) + data)


def y4m(width, height, frames):
    picture = bytes(width * height * 3 // 2)
    return (b'YUV4MPEG2 W%d H%d F25:1 Ip A1:1 C420jpeg\n' % (width, height) +
            b''.join(b'FRAME\n' + picture for _ in range(frames)))


SEEDS = {
    'json_parser': {
        'object': b'{"a":[1,2.5,-0,true,false,null,"x\\u00e9\\ud83d\\ude00"],"b":{}}',
        'array': b'[1e308, -1e-308, "", [], {"": ""}, 12345678901234567890]',
        'cut': b'{"a": [1, 2',
    },
    'xml_reader': {
        'document': TEXT.encode(),
        'latin1': b'<?xml version="1.0" encoding="ISO-8859-1"?><r a="\xe9">\xe9</r>',
        'mismatched': b'<a><b></a>',
        'bom': b'\xef\xbb\xbf<r>\xe2\x82\xac</r>',
    },
    'zip_reader': ARCHIVES,
    'zip_extract': ARCHIVES,
    'packed_asset': {name: ARCHIVES[name] for name in ('plain', 'stored', 'empty')},
    'uncompress': {
        'text': prefixed(b'compressed text ' * 40),
        'short-prefix': prefixed(b'x' * 5000, declared=10),
        'zero-prefix': prefixed(b'abc', declared=0),
        'cut': prefixed(b'y' * 1000)[:12],
        'empty': prefixed(b''),
    },
    'text_codecs': {
        'utf8': b'\x07\xef\xbb\xbfplain \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 \xe4\xb8\xad',
        'broken': b'\x2a\x80\xbf\xc0\x80\xe0\x80\x80\xed\xa0\x80\xf4\x90\x80\x80'
                  b'\xf0\x9f\xc0\x41\xe2\x82\x41\xf0\x9f',
        'utf16': b'\x03' + '\ufeffwide \u20ac\U0001f600'.encode('utf-16-be'),
        'utf32': b'\x11' + '\ufeffwide \U0001f600'.encode('utf-32-le'),
    },
    'bezier_curve': {
        'ease': b'(0,0)(0,0)(0.4,0)(1,1)(0.6,1)(1,1)',
        'jump': b'(0,0)(-1,0)(1,0)(2,5)(1,5)(3,5)(2,1)(1,1)(3,1)(4,0)(3,0)(5,0)',
        'broken': b'(a,b)(1)(,)(1,2,3)(4,5)(6,7',
        'extremes': b'(nan,1)(inf,2)(-inf,3)(1e308,0)(-1e308,0)(0,0)(1e-300,1)(0,1)(1,1)',
    },
    'speed_curve': {
        'straight': b'(0,1)(0,1)(0.3333333333,1)(1,1)(0.6666666667,1)(1,1)',
        'peak': b'(0,1)(0,1)(0.3,1)(1,2)(0.7,2)(1.3,2)(2,0.1)(1.7,0.1)(2,0.1)',
        'slowest': b'(0,0.1)(0,0.1)(0.3,0.01)(1,0.1)(0.7,0.01)(1,0.1)',
        'written': b'(0.0000000000,0.5000000000)(0.0000000000,0.5000000000)'
                   b'(3.0000000000,0.5000000000)(10.0000000000,2.0000000000)'
                   b'(7.0000000000,2.0000000000)(10.0000000000,2.0000000000)',
        'refused': b'(1,1)(0.7,1)(1,1)(0,1)(0,1)(0.3,1)(nan,1)(1e300,1)(2,12)(a,b)(1,2,3)(4',
    },
    'speed_curve_text': {
        'montage': b'(0.0,0.9)(-0.03,0.9)(0.03,0.9)(0.1,0.9)(0.07,0.9)(0.23,0.9)(0.5,7.0)(0.37,7.0)'
                   b'(0.57,7.0)(0.7,0.4)(0.63,0.4)(0.73,0.4)(0.8,1.0)(0.77,1.0)(0.87,1.0)(1.0,1.0)'
                   b'(0.93,1.0)(1.07,1.0)',
        'one-point': b'(0.5,2)(0.4,2)(0.6,2)',
        'equal-ends': b'(3,1)(3,1)(3,1)(1,2)(1,2)(1,2)(3,4)(3,4)(3,4)',
        'broken': b'(a,b)(1)(,)(1,2,3)(4,5)(6,7',
        'extremes': b'(nan,1)(0,1)(0,1)(inf,2)(1,2)(1,2)(1e308,0)(-1e308,0)(0,0)(1e-30,1e30)',
    },
    # Draft documents; their media are missing, so the clips stand in.
    'project_reader': {
        'empty': b'<?xml version="1.0"?><KSProject version="9" rulerDuration="5"><footages/>'
                 b'</KSProject>',
        'one-clip': b'<KSProject version="1.0.0" rulerDuration="3"><timeline resWidth="640" '
                    b'resHeight="360" fps="30/1" sampleRate="44100"><videoTracks><videoTrack '
                    b'uiIndex="4"><videos><video path="/nowhere/a.mp4" avfileType="0" trimIn="0" '
                    b'trimOut="1000000" inPoint="0"/></videos></videoTrack></videoTracks>'
                    b'</timeline></KSProject>',
        'tracks': b'<KSProject rulerDuration="9"><footages><footage path="/nowhere/a.mp4"/>'
                  b'</footages><audioFootages><footage path="/nowhere/b.wav"/></audioFootages>'
                  b'<timeline resWidth="1280" resHeight="720" fps="25/1"><videoTracks>'
                  b'<videoTrack volume="0.5" opacity="0.8"><videos><video path="/nowhere/a.mp4" '
                  b'avfileType="0" trimIn="0" trimOut="2000000" inPoint="0" speed="2" '
                  b'fadeInDuration="1000"><videoFxs><videoFx name="Blur" type="0" '
                  b'isRegional="true" startROI="0,0,1,1"><fxParams><fxParam type="float" '
                  b'key="Radius" value="3"/><fxParam type="bool" key="x" value="yes"/>'
                  b'</fxParams></videoFx></videoFxs></video><video path="/nowhere/c.png" '
                  b'avfileType="2" trimIn="0" trimOut="1000000" inPoint="2000000"/></videos>'
                  b'<transitions><transition index="0" name="Fade" duration="500000"/>'
                  b'</transitions></videoTrack></videoTracks><audioTracks><audioTrack '
                  b'volume="1"><audios><audio path="/nowhere/b.wav" trimIn="0" trimOut="3000000" '
                  b'inPoint="0"><audioFxs><audioFx name="Echo"/></audioFxs></audio></audios>'
                  b'</audioTrack></audioTracks><timelineVideoFxs><timelineVideoFx name="Blur" '
                  b'inPoint="0" duration="1000000"/></timelineVideoFxs><trackCaptions><caption '
                  b'text="hi" inPoint="0" duration="1000000" font="Sans" color="#ff0000" '
                  b'scale="1" rotation="10"/></trackCaptions><trackStickers><sticker '
                  b'inPoint="0" duration="1000000"/></trackStickers></timeline></KSProject>',
        'damaged': b'<KSProject rulerDuration="soon"><future/><timeline resWidth="-1" '
                   b'resHeight="99999999" fps="0/0" sampleRate="-5"><videoTracks><videoTrack '
                   b'volume="loud"><videos><video path="" avfileType="7" trimIn="9" trimOut="1" '
                   b'inPoint="x"><hologram/></video></videos><transitions><transition '
                   b'index="99" duration="-1"/></transitions></videoTrack></videoTracks>'
                   b'</timeline>',
    },
    'xml_fragment': {
        'tag': b'item\n<list><itemize/><item id="1" name=\'x\'/></list>',
        'prefix': b'textTrack\n<textTrackStyle a="1"/><textTrack id="2" >',
        'unclosed': b'a\n<a id="1"',
        'document': b'r\n' + TEXT.encode(),
    },
    'numbers': {
        'decimal': b'\x0a 42 ',
        'hex': b'\x10 0x1A',
        'auto-octal': b'\x000777',
        'lowest': b'\x0a-9223372036854775808',
        'beyond': b'\x0a18446744073709551616',
        'int-edge': b'\x0a2147483648',
        'double': b'\x0a 1.5e-310 ',
        'infinite': b'\x0ainf',
        'base36': b'\x24zz',
        'bad-base': b'\x2512',
        'wide-digit': b'\x0a\xd9\xa1',
    },
    'uuid': {
        'braced': b'{67c8770b-44f1-410a-ab9a-f9b5446f13ee}',
        'bare-upper': b'67C8770B-44F1-410A-AB9A-F9B5446F13EE and more',
        'short': b'{67c8770b-44f1-410a-ab9a-f9b5446f13e',
        'bad-dash': b'{67c8770b_44f1-410a-ab9a-f9b5446f13ee}',
    },
    'complex_render': {
        'layers': b"<complexRender><layer component='bodyAndOutline' outlineWidth='2.5' "
                  b"blurRadius='3' color='1,0,0,0.5' transX='3' transY='-4' opacity='0.25'/>"
                  b"<layer component='solidBodyAndOutline' fillMode='image' opacity='7'/>"
                  b"</complexRender>",
        'broken': b"<complexRender><layer component='outline' outlineWidth='-3' "
                  b"opacity='-7' color='x'/><layer",
    },
    'image_from_data': {
        'rgba-2x2': png(2, 2, b'\x00' + b'\xff\x00\x00\xff\x00\xff\x00\x80'
                               + b'\x00' + b'\x00\x00\xff\xff\xff\xff\xff\x00'),
        'grey-3x1': png(3, 1, b'\x00\x00\x80\xff', colour_type=0),
        'truncated-png': png(2, 2, b'\x00' * 18)[:40],
        'bmp-3x2': bmp(3, 2),
        'not-an-image': b'GIF8',
    },
    'hevc_parameter_sets': {
        'hvcc-pq': hvcc(b'\x40\x01\x0c\x01\xff\xff', hevc_sps(16)),
        'annexb-hlg': b'\x00\x00\x00\x01' + hevc_sps(18),
        'escaped': b'\x00\x00\x01\x42\x01\x00\x00\x03\x01\x00\x00\x03',
        'short-record': hvcc(hevc_sps(1))[:30],
    },
    'media_probe': {
        'tone-wav': wav([0, 1000, -1000, 32767] * 100),
        'gray-y4m': y4m(16, 8, 3),
        'truncated-y4m': y4m(16, 8, 2)[:80],
        'wav-no-data': wav([])[:40],
        'text': b'not a media file\n',
    },
    'model_buffer': {
        # A root table with no fields: every field at its default.
        'empty-model': struct.pack('<IHHi', 8, 4, 4, 4),
        'root-past-end': struct.pack('<I', 4096) + bytes(8),
        'four-bytes': b'\x04\x00\x00\x00',
        # Input, packing, average pooling, PReLU, Scale with a short bias list,
        # ReLU6, Permute, unpacking, Reshape, Squeeze, Sigmoid, Maximum, ReLU.
        'operator-chain': bytes.fromhex(
            '18000000140010000000000000000c000400000000000800140000000c00000018000000b400000001000000'
            '0400000002000000313200000d00000094000000880000007c0000007000000064000000580000004c000000'
            '4000000034000000280000001c00000010000000040000000200000031320000020000003131000002000000'
            '3130000001000000390000000100000038000000010000003700000001000000360000000100000035000000'
            '010000003400000001000000330000000100000032000000010000003100000001000000300000000d000000'
            '4c030000000300009002000034020000cc010000a80100004801000014010000d00000009400000070000000'
            '380000000400000040fdffff1400000000000033140000001800000045000000d2feffff0000003f01000000'
            '0c000000010000000b00000070fdffff140000000000000614000000180000000700000002ffffff09000000'
            '010000000b000000020000000a00000009000000ecfeffff0c0000001000000051000000010000000a000000'
            '0100000009000000c4fdffff14000000000000401c000000200000005a00000056ffffff0400000001000000'
            '0000000001000000090000000100000008000000fcfdffff1400000000000037240000002800000049000000'
            '8effffff040000000300000001000000ffffffff06000000010000000800000001000000070000003cfeffff'
            '1800000000000042140000001800000081000000040004000400000001000000070000000100000006000000'
            '6cfeffff1c0000000000001d30000000340000002e0000000000060008000400060000000400000004000000'
            '0000000002000000030000000100000001000000060000000100000005000000100010000800000000000000'
            '04000c00100000000c000000100000004600000001000000050000000100000004000000e8feffff20000000'
            '0000003a480000004c0000004d00000000000a000c000000080004000a000000080000000c00000001000000'
            '0000803f060000000000803f0000004000004040000080400000a0400000c040010000000400000001000000'
            '030000004cffffff1c000000000000203c000000400000003100000008000c00080004000800000008000000'
            '06000000060000000000803f0000004000004040000080400000a0400000c040010000000300000001000000'
            '02000000a4ffffff280000000000001f40000000440000002f000000140020000c00080000001c0018001400'
            '1000070014000000000000010100000001000000010000000100000003000000030000000100000002000000'
            '01000000010000001000180010000b00040000000c001400100000001c000000000000421c00000020000000'
            '81000000080008000000070008000000000000020100000001000000010000000000000010001a0000000b00'
            '04000c0010001400100000002000000000000015380000003c0000002200000000000a000c00080000000700'
            '0a00000000000000040000000400000001000000060000000500000005000000010000007800000001000000'
            '00000000'),
        # Integer FloorDivide of two inputs, then Unsqueeze.
        'integer-binary': bytes.fromhex(
            '18000000140010000000000000000c000400000000000800140000000c000000180000004800000001000000'
            '04000000010000006400000004000000280000001c0000001000000004000000010000006400000001000000'
            '630000000100000062000000010000006100000004000000e8000000940000005400000004000000c4ffffff'
            '140000000000004020000000240000006b000000b2ffffff0400000002000000000000000200000001000000'
            '03000000010000000200000010001a0010000b00040000000c001400100000001c000000000000061c000000'
            '20000000070000000000060008000400060000000d0000000100000002000000020000000000000001000000'
            'c0ffffff1400000000000015240000002800000022000000aeffffff00000000030000000400000001000000'
            '030000000100000062000000010000000100000010001a0000000b0004000c00100014001000000020000000'
            '0000001534000000380000002200000000000a0010000c00080007000a000000000000000300000004000000'
            '02000000020000000300000001000000610000000100000000000000'),
    },
    'convolution': {
        # threads, batch, channels, height, width, kernel x/y, stride x/y,
        # dilation x/y, pad x/y, pad mode, group, outputs, flags, pad count.
        'tiled-3x3': bytes([1, 0, 2, 7, 7, 4, 4, 2, 2, 2, 2, 9, 9, 0, 1, 4, 32, 0]),
        'strided-1x1': bytes([2, 1, 4, 9, 6, 2, 2, 3, 3, 2, 2, 8, 8, 2, 1, 5, 3, 0]),
        'pad-list': bytes([0, 0, 3, 5, 5, 4, 4, 2, 2, 3, 3, 8, 8, 0, 1, 3, 4, 4, 7, 8, 9, 10]),
        'bad-counts': bytes([0, 0, 1, 4, 4, 4, 4, 2, 2, 2, 2, 8, 8, 0, 1, 3, 8 | 16, 0, 0, 4]),
    },
    'storyboard_expression': {
        'arithmetic': b'1 - 2 * 3 - 4',
        'functions': b'min(max(a, b), 3) + wiggle(2, 10) + random(0, 1)',
        'strings': b'"ab" + a',
        'broken': b'min((1), 2',
    },
    'storyboard_effect_element': {
        'keys': b"<effect name='transform' captionRole='in'><param name='transX' value='3'/>"
                b"<animation paramName='opacity' wrapMode='mirroredRepeat'>"
                b"<key time='0' value='0' curveMode='outElastic' curvePeriod='0.2'/>"
                b"<key time='500' value='expr:TIME / 1000'/><key time='1000' value='1'/>"
                b"</animation></effect>",
        'bezier-interval': b"<effect name='pageCurl'><animation paramName='progress' "
                           b"wrapMode='intervalMirroredRepeat' intervalLength='7' "
                           b"intervalEndOffset='-20'><key time='0' value='0' curveMode='Bezier' "
                           b"forwardTime='5' forwardValue='2'/><key time='40' value='1' "
                           b"curveMode='Bezier' backwardTime='-3' backwardValue='nan'/>"
                           b"<key time='41' value='inf'/></animation></effect>",
        'strings-and-errors': b"<effect name='edge'><param name='type' value='expr:1/0'/>"
                              b"<param name='color' value='1,,0.5'/><param value='1'/>"
                              b"<animation paramName='keepRGB'/><animation paramName='type'>"
                              b"<key time='-5' value='a'/><key value='b'/></animation>"
                              b"<effect name='nope'/></effect>",
        'broken': b"<effect name='transform'><animation paramName='transX'><key time='1' ",
    },
    'storyboard_description': storyboard_descriptions(),
    'caption_layout_reader': default_captions(),
    'caption_fitting': default_captions(),
    'caption_retiming': default_captions(),
    'sticker_fitting': {'track': STICKER, 'broken': STICKER[:90]},
    'shader_collection': {
        'whole': shader_collection(),
        'version2': shader_collection(version=2),
        'truncated': shader_collection(cut=9),
        'huge-length': struct.pack('>I', 10) + zlib.compress(struct.pack('<hhhh', 1, 0, 1, 0) +
                                                            b'\xff\xff\xff\x7f'),
    },
    'arg': {
        'padded': b'\x05*\x00%1 of %2\x00ab',
        'left': b'\xfa0\x01%1%1 %L1 %99 %123\x00-42',
        'unsigned': b'\x080\x02[%1]\x00ff',
        'double': b'\x070\x03%2 %1 100%\x00-2.5',
        'missing': b'\x00 \x00100%\x00x',
    },
    'line_stroking_document': {
        'lines': b'{"sceneWidth": 640, "sceneHeight": 360, "lines": [{"id": 1, "points": ['
                 b'{"position": {"x": 10, "y": 10}, "width": 3}, {"position": {"x": 90, "y": 40}},'
                 b'{"position": {"x": 95, "y": 200}, "color": {"r": 1, "a": 0.5}},'
                 b'{"position": {"x": 300, "y": 180}}, {}]}, {"id": -1}, {"points": [{}]}]}',
        'huge': b'{"sceneWidth": 1e30, "sceneHeight": 1, "lines": [{"id": 0, "points": ['
                b'{"position": {"x": -1e308}}, {"position": {"x": 1e9}}, {}, {"width": 1e39}]}]}',
        'no-scene': b'{"lines": [{"id": 2, "points": [{}, {}]}]}',
        'cut': b'{"sceneWidth": 640, "sceneHeight": 360, "lines": [{"id": 1, "points": [{"pos',
    },
    'storyboard3d_scene': {
        'linked': b"<storyboard3d sceneHeight='720' duration='2000' stretch='1' viewFrom='front'>"
                  b"<imageSourceTable><imageSource id='a' path=':1'><effect name='basicCC'/>"
                  b"</imageSource><imageSource id='b' path='x.CAF' cafLoopMode='mirror'/>"
                  b"</imageSourceTable><objectTable><camera id='C' nearPlane='0'/>"
                  b"<layer id='L' geometryType='geometryLoader' source='a' expectedAR='4v3' "
                  b"polygonOffset='1,,2'><paramSet><param name='rotZ' value='expr:TIME*2'/>"
                  b"<animation paramName='transX'><key time='0' value='0'/>"
                  b"<key time='900' value='50' curveMode='outBounce'/></animation></paramSet>"
                  b"<geometryParamSet><param name='modelFile' value='../m.cge'/>"
                  b"</geometryParamSet></layer><axis id='X'/><light id='P' type='point'/>"
                  b"</objectTable><linkTable><linker id='X'><target id='L'/><target id='C'/>"
                  b"</linker><linker id='L'><target id='X'/></linker></linkTable></storyboard3d>",
        'broken': b"<storyboard3d><objectTable><layer id='L' geometryType='plane'><paramSet>",
    },
    'particle_system': {
        'fountain': b'<particleSystem sceneWidth="640" sceneHeight="360"><emitter name="a_90" '
                    b'width="40" height="-3" emitRate="60" lifeSpan="800" source=" a.PNG,b.caf,c.jpg"'
                    b' color="1,,0.5" rotation="-90"><velocity type="angle" angle="90" '
                    b'magnitude="100"/><shape type="ellipse" fill="no"/><animation name="size">'
                    b'<key time="0" value="1"/><key time="80" value="2"/><key/></animation>'
                    b'<subEmitter burstMode="yes" burstCount="6" source="s.png"><condition '
                    b'mode="rectangle" left="-10" right="10" bottom="5" top="50"/><subEmitter/>'
                    b'</subEmitter></emitter></particleSystem>',
        'huge': b'<particleSystem sceneWidth="1e39" sceneHeight="-1"><emitter width="1e30" '
                b'lifeSpan="-1" emitRate="2147483647" maximumEmitted="99999999999"/></particleSystem>',
        'cut': b'<particleSystem sceneWidth="64" sceneHeight="36"><emitter source="a.png"><anim',
    },
}


def geometry_file_seeds():
    """The ".cge" cases of the tests' writer, and a small grid."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests',
                                    'support', 'python'))
    import ek_cge_writer
    seeds = {name: make() for name, make in ek_cge_writer.CASES.items()}
    seeds['grid'] = ek_cge_writer.grid(64)
    return seeds


SEEDS['geometry_file'] = geometry_file_seeds()


# A model whose input declares [402653185, 3] floats: 4.8 GB, beyond what a
# session holds.
SEEDS['model_buffer']['huge-input'] = bytes.fromhex(
    '180000001400100000000000000004000800000000000c00140000002c0000002400000004000000020000001000'
    '0000040000000100000079000000010000007800000000000000020000007000000014000000100'
    '01c00080007000c0010001400180010000000000000421400000034000000140000001c000000810000000100'
    '000000000000060000007061636b65640000010000000100000008000800000007000800000000000002100018'
    '000000070008000c00100014001000000000000015300000000c0000001400000022000000040000006461746100'
    '000000010000000000000000000a000c000800000007000a0000000000000004000000020000000100001803000000')

# A PReLU whose slope count is about a billion while it lists a few slopes:
# the slope buffer must not be sized by the count (4 GB zeroed before).
SEEDS['model_buffer']['prelu-huge-slope-count'] = bytes.fromhex(
    '18000000140010000000000000000c000400000000000800140000000c00000018000000b40000000100000004'
    '00000002000000313200000d00000094000000880000007c0000007000000064000000580000004c0000004000'
    '000034000000280000001c00000010000000040000000200000031320000020000003131000002000000313000'
    '000100000039000000010000003800000001000000370000000100000036000000010000003500000001000000'
    '340000000100000033000000010000003200007e010000003100000001000000300000000d0000004c03000000'
    '0300009002000034020000cc010000a80100004801000014010000d00000009400000070000000380000000400'
    '000040fdffff1400000000000033140000001800000045000000d2feffff0000003f010000000c000000010000'
    '000b00000070fdffff140000000000000614000000180000000700000002ffffff09000000010000000b000000'
    '020000000a00000009000000ecfeffff0c0000001000000051000000010000000a0000000100000009000000c4'
    'fdffff14000000000000401c000000200000005a00000056ffffff040000000100000000000000010000000900'
    '00000100000008000000fcfdffff14000000000000332400000028000000490000008effffff04000000030000'
    '0001000000ffffffff06000000010000000800000001000000070000003cfeffff180000000000004214000000'
    '18000000810000000400040004000000010000000700000001000000060000006cfeffff1c0000000000001d30'
    '000000340000002e0000000000060008000400060000000400000004000000000000000200000003000000ff00'
    '00000100000006000000010000000500000010001000080000000000000004000c00100000000c000000100000'
    '004600000001000000050000000100000004000000e8feffff200000000000003a480000004c0000004d000040'
    '00000a000c000000080004000a000000080000000c000000010000000000803f060000000000803f0000004000'
    '004040000080400000a0400000c040010000000400000001000000030000004cffffff1c000000000000203c00'
    '0000400000003100000008000c0008000400080000000800000006000040060000000000803f00000040000040'
    '40000080400000a0400000c04001000000030000000100000002000000a4ffffff280000000000001f40000000'
    '440000002f000000140020000c00080000001c0018001400100007001400000000000001010000000100000001'
    '004000010000000300000003000000010000000200000001000000010000001000180010000b00040000000c00'
    '1400100000001c000000000000421c000000200000008100000008000800000007000800000000000002010000'
    '0001000000010000000000000010001a0000000b0004000c001000140010000000200000000000001538000000'
    '3c0000002200000000000a000c000800000007000a000000000000000400000004000000010000000600000005'
    '0000000500000001000000780000000100000000000000')

# The first byte picks the format: 0 .lut, 1 .vf, 2 .3dl, 3 .cube, 4 .dxlut, 5 .cms.
SEEDS['lut_file'] = {
    'cube': b'\x03LUT_3D_SIZE 2\n' + b''.join(b'%d %d %d\n' % (r, g, b) for b in (0, 1)
                                              for g in (0, 1) for r in (0, 1)),
    'curves': b'\x00LUT: 3 4\n' + b'0\n1\n2\n3\n' * 3,
    'cms-curves': b'\x05LUT_1D_SIZE 3\n0 0 0\n0.5 0.5 0.5\n1 1 1\n',
    'vf': b'\x01grid_size 2 2 2\ndata\n' + b'0 0 0\n' * 8,
    '3dl': b'\x020 512 1023\n' + b'0 0 0\n' * 27,
    'dxlut': b'\x04LUT_3D_SIZE 2\n' + b'0 0 0\n' * 8,
    # Size lines that claim gigabytes in a few bytes.
    'claim-lut': b'\x00LUT: 3 1431655765\n',
    'claim-cms': b'\x05LUT_1D_SIZE 1431655765\n',
}

M3U8_HEADER = (b'#EXTM3U\n#EXT-X-CORVID-HOST:http://h\n#EXT-X-CORVID-ASSETUUID:a\n'
               b'#EXT-X-CORVID-MEDIA-TYPE:audio\n#EXT-X-CORVID-DURATION:5000\n'
               b'#EXT-X-CORVID-SAMPLERATE:8000\n#EXT-X-CORVID-CHANNELCOUNT:1\n')
SEEDS['web_playlist'] = {
    'segments': M3U8_HEADER + b'#EXTINF:2.5,\ns0.ts\n#EXTINF:0,\nzero.ts\n#EXTINF:2.5\ns1.ts\n',
    'video': b'#EXTM3U\n#EXT-X-CORVID-HOST:h\n#EXT-X-CORVID-ASSETUUID:a\n'
             b'#EXT-X-CORVID-MEDIA-TYPE:video\n#EXT-X-CORVID-DURATION:40\n#EXT-X-CORVID-WIDTH:64\n'
             b'#EXT-X-CORVID-HEIGHT:36\n#EXT-X-CORVID-FRAMERATE:25/1\n#EXT-X-CORVID-GOPSIZE:5\n'
             b'#EXT-X-CORVID-PIXELASPECTRATIO:4/3\n#EXT-X-CORVID-DISPLAYROTATION:90\n'
             b'#EXT-X-CORVID-LIVE:yes\n#EXTINF:1\nv.ts\n',
    'huge-segment': M3U8_HEADER + b'#EXTINF:1e300,\ns0.ts\n',
    'segments-beyond-64-bits': M3U8_HEADER + b'#EXTINF:9e12\ns0.ts\n#EXTINF:9e12\ns1.ts\n',
    'no-magic': b'#EXT-X-CORVID-HOST:h\n',
}


def caf_frame_time(rate, frames, loop_mode, duration_ms, time_us, companion):
    """The caf_frame_index fields, then the companion file's JSON."""
    return struct.pack('<iiIifq', rate[0], rate[1], frames, loop_mode, duration_ms,
                       time_us) + companion


SEEDS['caf_frame_index'] = {
    'repeat': caf_frame_time((15, 1), 30, 1, 2000, 1200000, b'{"repeatPattern": "500;1000;2"}'),
    'mirror': caf_frame_time((30000, 1001), 100, 2, 3336, 10010000,
                             b'{"repeatPattern": "100;900;0"}'),
    'no-pattern': caf_frame_time((15, 1), 15, 3, 1000, 2000000, b''),
    # Beyond 2^24 ms single precision cannot tell the pattern's end from its start.
    'late-pattern': caf_frame_time((1, 1), 400000, 1, 3.0e8, 100001500000,
                                   b'{"repeatPattern": "100000000;5;2"}'),
    'nan-pattern': caf_frame_time((15, 1), 30, 2, 2000, 1200000,
                                  b'{"repeatPattern": "nan;nan;1"}'),
    'no-rate': caf_frame_time((15, 0), 30, 1, 2000, 1200000, b''),
    'longest-time': caf_frame_time((2147483647, 1), 30, 2, 2000, 2 ** 63 - 1, b''),
}

# The "shape" effect: a path description, a line break, a gradient description.
SEEDS['shape_descriptions'] = {
    'triangle': b'M(0,0);L(100,0);L(100,100);L(0,0)\n(0,0);(100,0);(1,0,0,1|0|0,0,1,1|1)',
    'curves': b'm(0,0);q(1,2,3,4);c(1,2,3,4,5,6);L (1,2);L(1,2,3)\n(5,6);(7,8)',
    'unreadable': b'M(a,b);C(1e39,-1e39,nan,inf,,);;X\n(1e39,nan);(,);(1,1,1,1,1|x|1|)',
    'truncated': b'M(0,0);L(5\n(0,0);(1',
}


def storyboard3d_model_seeds():
    """The model import fixtures of the tests, behind the byte that picks the
    file kind (0 ".glb", 1 ".gltf", 2 ".obj", 3 ".fbx")."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests',
                                    'engine', 'storyboard3d', 'model'))
    import base64
    import json
    import ek_model_fixtures as fixtures
    document, blob = fixtures.model()
    glb = fixtures.glb(document, blob)
    document['buffers'][0]['uri'] = ('data:application/octet-stream;base64,' +
                                     base64.b64encode(blob).decode())
    return {
        'skinned-glb': b'\0' + glb,
        'skinned-gltf': b'\1' + json.dumps(document).encode(),
        'strip-obj': b'\2' + fixtures.strip(8),
        'truncated-glb': b'\0' + glb[:len(glb) // 2],
        'pivot-fbx': b'\3' + fixtures.pivot_fbx().encode(),
        'slide-fbx': b'\3' + fixtures.slide_fbx().encode(),
    }


SEEDS['storyboard3d_model'] = storyboard3d_model_seeds()


def pdm_model_seeds():
    """Our head, quad and eyeball models, and the ways a model file breaks."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import numpy as np
    import ek_make_face_models as models

    def model(*records):
        return b''.join(models.record(r) for r in records)

    head, basis, variances = models.head_model()
    empty = np.zeros((0, 0))
    mean = models.planar(head).reshape(-1, 1)
    quad = models.planar(models.QUAD).reshape(-1, 1)
    whole = model(mean, basis, variances)
    return {
        'head': whole,
        'quad': model(quad, empty, empty),
        'eyeball-centres': model(models.planar(models.EYEBALL_CENTRES).reshape(-1, 1), empty,
                                 empty),
        'coincident': model(np.zeros((12, 1)), empty, empty),
        'cut-values': whole[:len(whole) // 2],
        'cut-header': whole[:8],
        'negative-rows': struct.pack('<iii', -3, 1, 5) + whole[12:],
        'claims-too-much': struct.pack('<iii', 0x7fffffff, 0x7fffffff, 5) + whole[12:],
        'tiny-variance': model(quad, np.ones((12, 1)), np.full((1, 1), 1e-30)),
    }


SEEDS['pdm_model'] = pdm_model_seeds()

SEEDS['warp_description'] = {
    'two-points': b'<warp landmarksType="106"><controlPoint id="74" op="zoom" bias="(0,0.1,0)"'
                  b' trans="(0.5,0.8,0)" ellipse="(1,1,0)"/><controlPoint bias="(0,0,0)"/></warp>',
    'typed': b'<warp type="eyeSizeWarp"><controlPoint id="1" op="distortion" eclipse="(1,2,3)"/></warp>',
    'bad-vectors': b'<warp><controlPoint bias="(1,2)"/><controlPoint trans="(1,2,3,4)"/>'
                   b'<controlPoint ellipse="(,,)"/><controlPoint bias="1,2,3"/></warp>',
    'nested': b'<doc><warp><controlPoint/></warp></doc>',
    'truncated': b'<warp><controlPoint id="3" bias="(1e39,nan,-inf)"/><controlPoint',
}

# The face networks take a model buffer behind one byte that picks the
# network, the landmark scheme and the version: the model buffer seeds serve,
# for each network.
SEEDS['face_networks'] = {
    f'{name}-{selector:02x}': bytes([selector]) + data
    for name, data in SEEDS['model_buffer'].items() for selector in (0x00, 0x0d, 0x4a)}


def face_package_seeds():
    """Packages of the package writer: whole ones in each scheme, stored and
    deflated, and ones missing the fields the verifier requires."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import ek_face_package_writer as writer
    model = bytes(range(256)) * 2
    models = dict(detector=model, landmark=model[::-1], priors=[0.5] * 8)
    return {
        'v1.0.3': writer.package_bytes(version=(1, 0, 3), **models),
        'v1.2.2-refiner': writer.package_bytes(version=(1, 2, 2), refiner=model,
                                               alternate_priors=[0.25] * 4, **models),
        '240-extra': writer.package_bytes(version=(1, 0, 3), scheme='240', extra_landmark=model,
                                          **models),
        'stored': writer.package_bytes(deflate=False, **models),
        'no-version': writer.package_bytes(omit=('version',), **models),
        'no-data': writer.package_bytes(omit_data=('detector',), **models),
        'short': b'\x08\x00\x00\x00',
    }


SEEDS['face_package'] = face_package_seeds()


SEEDS['ar_scene_description'] = {
    'full': b'<arscene faceDetection="1" noseTip="0,1"><effect2D name="a" source="a.xml" regions="0,,1"/>'
            b'<effect3D name="h" source="h.xml" animation="x:y:z" perFaceStateControl="1"/>'
            b'<particle name="p" source_90="p.xml"><emitter name="e" type="actInc"/></particle>'
            b'<sound name="s" source="s.wav"/><eventTable><event type="actInc" actType="blink">'
            b'<trigger type="fxOn" target="a|h" index="1,2" timeout="50"/></event>'
            b'<event type="timer" time="0" period="100" count="2"><trigger type="changeAnimation" '
            b'target="h" animation="x:w"/><event type="gestureOn" gestureType="ok">'
            b'<trigger type="emitterOn" target="p" emitter="e"/></event></event></eventTable></arscene>',
    'escape': b'<arscene><effect2D source="../../etc/x"/><music name="m" source="/abs.mp3"/></arscene>',
    'nested': b'<doc><arscene/></doc>',
    'truncated': b'<arscene><eventTable><event type="timer" time="-4"><trigger type="playSound" target="',
}

SEEDS['makeup_description'] = {
    'layers': b'<makeup><effect id="lip" textureColor="1,0.5,0"><effect3D id="m" source="m.xml">'
              b'<materialTable><material modelFile="face.mask.fbx" source="m.json"/></materialTable>'
              b'</effect3D><effect2D id="p" source="p.xml" regional="yes"/>'
              b'<distortion source="w.xml" intensity="0"/><highlight intensity="0.5"/></effect>'
              b'<effect id="eyebrow" textureColor="1,,0.5,0"><highlight/></effect></makeup>',
    'duplicates': b'<makeup><effect id="lip"><highlight id="a"/><highlight id="a"/></effect>'
                  b'<effect id="lip"><highlight/></effect><effect><highlight/></effect></makeup>',
    'escape': b'<makeup><effect id="lip"><effect2D source="../x.xml"/><effect3D source="/abs.xml"/>'
              b'</effect></makeup>',
    'nested': b'<doc><makeup><effect id="lip"><highlight/></effect></makeup></doc>',
    'truncated': b'<makeup><effect id="lip"><highlight/></effect><effect id="eyebrow"><effect2D source="',
}


def segment_package_seeds():
    """Segmentation packages of the package writer over the model buffer
    seeds, in each mode, with short normalisation vectors and without the
    model bytes."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import ek_segment_package_writer as writer
    seeds = {}
    for index, (name, model) in enumerate(sorted(SEEDS['model_buffer'].items())[:4]):
        seeds[f'{name}-mode{index % 3}'] = writer.package_bytes(
            model=model, input_name='input', output_name='output', mode=index % 3)
    model = next(iter(SEEDS['model_buffer'].values()))
    seeds['normalised'] = writer.package_bytes(model=model, mean=[1, 2, 3], scale=[0.5] * 3)
    seeds['short-vectors'] = writer.package_bytes(model=model, mean=[1], scale=[])
    seeds['no-model'] = writer.package_bytes(omit=('model',))
    seeds['not-an-archive'] = writer.package_bytes(raw_model=b'PK' * 40)
    return seeds


SEEDS['segment_package'] = segment_package_seeds()


def main():
    root = sys.argv[1]
    for target, seeds in SEEDS.items():
        folder = os.path.join(root, target)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(data)
    with open(os.path.join(root, '.written'), 'w') as f:
        f.write('\n'.join(sorted(SEEDS)) + '\n')


if __name__ == '__main__':
    main()
