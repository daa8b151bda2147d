#!/usr/bin/python3
"""Reference CPU simulation of particle system descriptions.

Written from the rules of the description format and of the emitter
simulation alone: single-precision arithmetic where the engine keeps floats,
the Park-Miller generator seeded with 17, 5 ms steps, replays on seeks and
sub-emitters spawned by life and rectangle conditions.

Usage: ek_particle_reference.py <description.xml> <t0,t1,...>
Prints, for each time in milliseconds, "T <time> <rows>" and then one row per
live particle: "<emitter> <list> <instance> <x> <y> <age>", list -1 for the
emitter's own particles, else the sub-emitter index.
"""
import math
import re
import sys
import xml.etree.ElementTree as ET

import numpy as np

f32 = np.float32
INT_MAX = 2147483647
DEG = f32(0.017453292)


def real(attrs, name):
    try:
        return f32(float(attrs.get(name, '') or 0))
    except ValueError:
        return f32(0)


def integer(attrs, name):
    text = attrs.get(name, '').strip()
    return int(text) if re.fullmatch(r'[+-]?\d+', text) else 0


def has(attrs, name):
    return attrs.get(name, '') != ''


def boolean(attrs, name):
    text = attrs.get(name, '').strip()
    if re.fullmatch(r'[+-]?\d+', text):
        return int(text) != 0
    return text.lower() in ('true', 'yes')


def nonneg(attrs, name):
    return max(f32(0), real(attrs, name))


class Random:
    def __init__(self, seed=17):
        low = seed & 0x7fffffff
        self.state = 1 if low in (0, 0x7fffffff) else low

    def next(self):
        self.state = self.state * 16807 % INT_MAX
        return f32((self.state - 1) / 2147483645.0)

    def integer(self):
        self.next()
        return self.state

    def spread(self, centre, half):
        return f32(f32(centre - half) + f32(f32(f32(2) * half) * self.next()))


class Direction:
    def __init__(self):
        self.type, self.v = 0, [f32(0)] * 4

    def read(self, a):
        self.type = {'angle': 0, 'point': 1}.get(a.get('type', ''), self.type)
        if self.type == 0:
            self.v = [f32(real(a, 'angle') * DEG), f32(nonneg(a, 'angleVariation') * DEG),
                      nonneg(a, 'magnitude'), nonneg(a, 'magnitudeVariation')]
        else:
            self.v = [real(a, 'x'), nonneg(a, 'xVariation'), real(a, 'y'), nonneg(a, 'yVariation')]

    def sample(self, rnd):
        first = rnd.spread(self.v[0], self.v[1])
        second = rnd.spread(self.v[2], self.v[3])
        if self.type == 1:
            return first, second
        return f32(np.cos(first) * second), f32(np.sin(first) * second)


class Shape:
    def __init__(self):
        self.type, self.flag = 0, True

    def read(self, a):
        self.type = {'rectangle': 0, 'line': 1, 'ellipse': 2, 'mask': 3}.get(a.get('type', ''), self.type)
        if self.type in (0, 2):
            self.flag = not has(a, 'fill') or boolean(a, 'fill')
        elif self.type == 1:
            self.flag = boolean(a, 'mirrored')

    def sample(self, rnd, left, top, right, bottom):
        w, h = f32(right - left), f32(top - bottom)
        if self.type == 0 and self.flag:
            x = f32(left + f32(rnd.next() * w))
            return x, f32(bottom + f32(rnd.next() * h))
        if self.type == 0:
            side = rnd.integer() % 4
            u = rnd.next()
            return [(f32(left + u * w), bottom), (right, f32(bottom + u * h)),
                    (f32(left + u * w), top), (left, f32(bottom + u * h))][side]
        if self.type == 1:
            u = rnd.next()
            y = f32(top + f32(u * f32(bottom - top))) if self.flag else f32(bottom + f32(u * h))
            return f32(left + f32(u * w)), y
        theta = f32(f32(6.2831853) * rnd.next())
        radius = rnd.next() if self.flag else f32(1)
        cx, cy = f32(f32(left + right) / f32(2)), f32(f32(bottom + top) / f32(2))
        return (f32(cx + f32(f32(f32(np.cos(theta) * radius) * w) / f32(2))),
                f32(cy + f32(f32(f32(np.sin(theta) * radius) * h) / f32(2))))


class EmitterDesc:
    def __init__(self, element, sub):
        a = element.attrib
        self.name = a.get('name', '')
        self.width, self.height = int(real(a, 'width')), int(real(a, 'height'))
        self.offsetX, self.offsetY = real(a, 'offsetX'), real(a, 'offsetY')
        self.emitRate = integer(a, 'emitRate') if has(a, 'emitRate') else 10
        self.lifeSpan = f32(f32(integer(a, 'lifeSpan')) / f32(1000)) if has(a, 'lifeSpan') else f32(1)
        self.lifeSpanVariation = f32(f32(max(0, integer(a, 'lifeSpanVariation'))) / f32(1000))
        self.maximumEmitted = integer(a, 'maximumEmitted') if has(a, 'maximumEmitted') else -1
        if self.maximumEmitted < 0 and self.lifeSpan < 0:
            self.lifeSpan = f32(1000)
        self.size = real(a, 'size') if has(a, 'size') else f32(16)
        self.sizeVariation = nonneg(a, 'sizeVariation')
        self.endSize = real(a, 'endSize') if has(a, 'endSize') else f32(-1)
        self.velocityFromMovement = real(a, 'velocityFromMovement')
        self.sources = [s.strip() for s in a.get('source', '').split(',')
                        if s.strip().lower().endswith(('.png', '.caf'))]
        self.randomSource = boolean(a, 'randomSource')
        color = [f32(float(p)) for p in a.get('color', '').split(',') if p][:4] if has(a, 'color') else []
        self.color = (color + [f32(0)] * 4)[:4] if has(a, 'color') else [f32(1)] * 4
        variations = [nonneg(a, n) for n in ('colorVariation', 'redVariation', 'greenVariation', 'blueVariation')]
        self.colorVariations = variations
        self.perParticleColor = has(a, 'color') or any(v != 0 for v in variations)
        self.alpha = nonneg(a, 'alpha') if has(a, 'alpha') else f32(1)
        self.alphaVariation = nonneg(a, 'alphaVariation')
        self.autoRotation = boolean(a, 'autoRotation')
        self.rotation = f32(real(a, 'rotation') * DEG)
        self.rotationVariation = f32(nonneg(a, 'rotationVariation') * DEG)
        self.rotationVelocity = f32(nonneg(a, 'rotationVelocity') * DEG)
        self.rotationVelocityVariation = f32(nonneg(a, 'rotationVelocityVariation') * DEG)
        self.usesRotation = self.autoRotation or any(
            v != 0 for v in (self.rotation, self.rotationVariation, self.rotationVelocity,
                             self.rotationVelocityVariation))
        self.velocity, self.acceleration, self.shape = Direction(), Direction(), Shape()
        self.burstMode = sub and boolean(a, 'burstMode')
        self.burstCount = max(0, integer(a, 'burstCount')) if self.burstMode and has(a, 'burstCount') else 10
        self.subEmitters, self.conditions = [], []
        for child in element:
            if child.tag == 'velocity':
                self.velocity.read(child.attrib)
            elif child.tag == 'acceleration':
                self.acceleration.read(child.attrib)
            elif child.tag == 'shape':
                self.shape.read(child.attrib)
            elif child.tag == 'subEmitter' and not sub:
                d = EmitterDesc(child, True)
                if (d.sources and d.emitRate > 0 and d.lifeSpan != 0 and d.maximumEmitted != 0
                        and not (d.burstMode and d.burstCount == 0)):
                    self.subEmitters.append(d)
            elif child.tag == 'condition' and sub:
                c = child.attrib
                mode = {'life': 0, 'rectangle': 1, 'ellipse': 2}.get(c.get('mode', ''), 0)
                if mode == 0:
                    v = [f32(nonneg(c, 'threshold') / f32(100))]
                    if v[0] <= 1:
                        self.conditions.append((0, v))
                else:
                    v = [real(c, n) for n in ('left', 'top', 'right', 'bottom')]
                    if v[0] < v[2] and v[3] < v[1]:
                        self.conditions.append((mode, v))

    def usable(self):
        return (self.emitRate > 0 and self.lifeSpan != 0 and self.maximumEmitted != 0
                and (self.sources or self.subEmitters))


class Particle:
    def pos(self, age):
        return (f32(f32(self.x + f32(self.vx * age)) + f32(f32(f32(f32(0.5) * self.ax) * age) * age)),
                f32(f32(self.y + f32(self.vy * age)) + f32(f32(f32(f32(0.5) * self.ay) * age) * age)))

    def size_at(self, age):
        return f32(self.size + f32(f32(f32(self.endSize - self.size) * age) / self.life))


class Emitter:
    def __init__(self, desc, parent=None):
        self.desc, self.parent = desc, parent
        self.subLists = [[] for _ in desc.subEmitters]
        self.reset()

    def reset(self):
        self.particles = []
        self.subLists = [[] for _ in self.desc.subEmitters]
        self.carry, self.spriteCounter, self.clock = f32(0), 0, -1
        self.rnd = Random()

    def max_life(self):
        d = self.desc
        if d.lifeSpan <= 0:
            return INT_MAX
        return max(1, int(f32(f32(d.lifeSpan + d.lifeSpanVariation) * f32(1000))))

    def advance_to(self, t):
        if self.clock < 0:
            self.clock = t
            return
        max_life = self.max_life()

        def replay(start):
            s = start
            while s < t:
                self.advance_to(s)
                s += 20
        while t != self.clock:
            if t < self.clock:
                self.reset()
                lives = int(t / max_life)
                replay(0 if lives < 2 else max_life * (lives - 1))
                if self.clock < 0:
                    self.clock = t
            elif t - self.clock < 1000:
                b = self.clock
                while b < t:
                    e = min(t, b + 5)
                    self.update(e - b, e, 0)
                    b = e
                self.clock = t
            else:
                lives = (t - self.clock) // max_life
                clock = self.clock
                if lives >= 2:
                    self.reset()
                replay(clock + 20 if lives < 2 else clock + max_life * (lives - 1))

    def emit_count(self, dt, burst):
        d = self.desc
        n = burst
        if burst <= 0:
            x = f32(f32(f32(f32(d.emitRate) * f32(1)) * f32(dt)) / f32(1000)) + self.carry
            if not x >= 1:
                self.carry = f32(x)
                return 0
            n = int(x)
            self.carry = f32(x - f32(n))
        if d.maximumEmitted > 0:
            n = min(n, d.maximumEmitted - len(self.particles))
        return n

    def emit(self, n, start, ds, origin):
        d = self.desc
        life_centre = f32(1000) if d.lifeSpan < 0 else d.lifeSpan
        for i in range(n):
            p = Particle()
            birth = start if i == 0 else f32(start + f32(f32(f32(i) / f32(n - 1)) * ds))
            cx, cy, w, h, mx, my = origin(birth)
            w, h = int(w), int(h)
            left = f32(cx - f32(int(w / 2)))
            right = f32(left + f32(w))
            bottom = f32(cy - f32(int(h / 2)))
            top = f32(bottom + f32(h))
            p.x, p.y = d.shape.sample(self.rnd, left, top, right, bottom)
            p.vx, p.vy = d.velocity.sample(self.rnd)
            if d.velocityFromMovement != 0:
                p.vx = f32(p.vx + f32(mx * d.velocityFromMovement))
                p.vy = f32(p.vy + f32(my * d.velocityFromMovement))
            p.ax, p.ay = d.acceleration.sample(self.rnd)
            p.birth = birth
            p.life = max(f32(0.001), self.rnd.spread(life_centre, d.lifeSpanVariation))
            p.size = max(f32(1), f32(self.rnd.spread(d.size, d.sizeVariation) * f32(1)))
            p.endSize = f32(d.endSize * f32(1)) if d.endSize >= 0 else p.size
            if d.perParticleColor:
                for _ in range(4):
                    self.rnd.next()
            if d.usesRotation:
                self.rnd.next()
                self.rnd.next()
            if len(d.sources) > 1:
                if d.randomSource:
                    self.rnd.integer()
                else:
                    self.spriteCounter = (self.spriteCounter + 1) % len(d.sources)
            p.slots = [None] * len(d.subEmitters)
            self.particles.append(p)

    def update(self, dt, time, burst):
        self.update_particles(dt, time)
        if self.parent is None and self.desc_is_sub():
            return
        n = self.emit_count(dt, burst)
        if n <= 0:
            return
        start, ds = f32(f32(time - dt) / f32(1000)), f32(f32(dt) / f32(1000))
        d = self.desc
        if not self.desc_is_sub():
            self.emit(n, start, ds, lambda b: (d.offsetX, d.offsetY, d.width, d.height, f32(0), f32(0)))
            return
        parent = self.parent

        def origin(birth):
            age = f32(birth - parent.birth)
            px, py = parent.pos(age)
            size = parent.size_at(age)
            return (f32(px + d.offsetX), f32(py + d.offsetY),
                    size if d.width < 0 else d.width, size if d.height < 0 else d.height,
                    f32(parent.vx + f32(parent.ax * age)), f32(parent.vy + f32(parent.ay * age)))
        self.emit(n, start, ds, origin)

    def desc_is_sub(self):
        return self.is_sub

    def update_particles(self, dt, time):
        now = f32(f32(time) / f32(1000))
        kept = []
        for p in self.particles:
            if now < f32(f32(p.birth + p.life) - f32(0.001)):
                bursts = self.spawn(p, now)
                if not bursts:
                    kept.append(p)
                    continue
                for b in bursts:
                    b.update(dt, time, b.desc.burstCount)
            for inst in p.slots:
                if inst is not None:
                    inst.parent = None
        self.particles = kept

    def spawn(self, p, now):
        bursts = []
        if not self.desc.subEmitters or all(s is not None for s in p.slots):
            return bursts
        age = f32(now - p.birth)
        half = f32(p.size_at(age) / f32(2))
        x, y = p.pos(age)
        for i, sd in enumerate(self.desc.subEmitters):
            if p.slots[i] is not None:
                continue
            holds = False
            for mode, v in sd.conditions:
                if mode == 0:
                    holds = v[0] <= f32(age / p.life)
                elif mode == 1:
                    holds = (not v[0] > f32(x + half) and not f32(x - half) > v[2]
                             and not v[3] > f32(y + half) and not f32(y - half) > v[1])
                if holds:
                    break
            if not holds:
                continue
            inst = Emitter(sd, p)
            inst.is_sub = True
            p.slots[i] = inst
            self.subLists[i].append(inst)
            if sd.burstMode:
                bursts.append(inst)
        return bursts

    def advance_with_subs(self, t):
        self.advance_to(t)
        for instances in self.subLists:
            i = 0
            while i < len(instances):
                inst = instances[i]
                inst.advance_with_subs(t)
                if inst.parent is None and not inst.particles:
                    del instances[i]
                else:
                    i += 1


def parse(path):
    root = ET.parse(path).getroot()
    if root.tag != 'particleSystem':
        return []
    if nonneg(root.attrib, 'sceneWidth') == 0 or nonneg(root.attrib, 'sceneHeight') == 0:
        return []
    emitters = []
    for child in root:
        if child.tag == 'emitter':
            d = EmitterDesc(child, False)
            if d.usable():
                e = Emitter(d)
                e.is_sub = False
                emitters.append(e)
    return emitters


def main():
    emitters = parse(sys.argv[1])
    out = []
    for t in (int(s) for s in sys.argv[2].split(',') if s):
        rows = []
        now = f32(f32(t) / f32(1000))
        for ei, e in enumerate(emitters):
            e.advance_with_subs(t)
            lists = [(-1, 0, e.particles)]
            for li, instances in enumerate(e.subLists):
                lists += [(li, ii, inst.particles) for ii, inst in enumerate(instances)]
            for li, ii, particles in lists:
                for p in particles:
                    age = f32(now - p.birth)
                    x, y = p.pos(age)
                    rows.append('%d %d %d %.7g %.7g %.7g' % (ei, li, ii, x, y, age))
        out.append('T %d %d' % (t, len(rows)))
        out += rows
    sys.stdout.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
