"""A tiny anti-aliased raster canvas for the skin bitmaps (standard library only).

Shapes are given as signed distance functions (negative inside, in pixels), so
one sample per pixel already gives smooth edges; `feather` widens the edge for
glows and soft shadows.
"""
import math


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def ramp(stops, t):
    """Colour at t (0..1) along [(position, colour), ...] sorted by position."""
    t = clamp(t)
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / ((p1 - p0) or 1))
    return stops[-1][1]


# Signed distance functions ----------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * min(rx, ry)


def rrect(x0, y0, x1, y1, r=0.0):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return sdf


def capsule(ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy or 1e-9

    def sdf(x, y):
        t = clamp(((x - ax) * dx + (y - ay) * dy) / length2)
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - width / 2
    return sdf


def arc(cx, cy, r, a0, a1, width):
    """A stroked circular arc from angle a0 to a1 (degrees, y axis down)."""
    p0 = (cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0)))
    p1 = (cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1)))

    def sdf(x, y):
        ang = math.degrees(math.atan2(y - cy, x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        inside = lo <= ang <= hi if lo <= hi else ang >= lo or ang <= hi
        if inside:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        return min(math.hypot(x - p0[0], y - p0[1]), math.hypot(x - p1[0], y - p1[1])) - width / 2
    return sdf


def polygon(points):
    n = len(points)

    def sdf(x, y):
        best, sign = float("inf"), 1.0
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            ex, ey, wx, wy = bx - ax, by - ay, x - ax, y - ay
            t = clamp((wx * ex + wy * ey) / ((ex * ex + ey * ey) or 1e-9))
            best = min(best, math.hypot(wx - ex * t, wy - ey * t))
            if (ay <= y < by or by <= y < ay) and x < ax + (y - ay) * ex / ((by - ay) or 1e-9):
                sign = -sign
        return sign * best
    return sdf


def union(*sdfs):
    return lambda x, y: min(f(x, y) for f in sdfs)


def cut(a, b):
    """a with b taken away."""
    return lambda x, y: max(a(x, y), -b(x, y))


# The canvas -----------------------------------------------------------------

class Canvas:
    """RGB (0..255 floats) with an alpha channel (0..1)."""

    def __init__(self, w, h, fill=(255, 255, 255), opaque=True):
        self.w, self.h = w, h
        self.rgb = [list(fill) for _ in range(w * h)]
        self.alpha = [1.0 if opaque else 0.0] * (w * h)

    def paint(self, x, y, colour, a):
        i = y * self.w + x
        old_a = self.alpha[i]
        new_a = a + old_a * (1 - a)
        if new_a <= 0:
            return
        px = self.rgb[i]
        for k in range(3):
            px[k] = (colour[k] * a + px[k] * old_a * (1 - a)) / new_a
        self.alpha[i] = new_a

    def shade(self, fn):
        """Sets every pixel to fn(x, y), an opaque colour."""
        for y in range(self.h):
            for x in range(self.w):
                self.rgb[y * self.w + x] = list(fn(x, y))
                self.alpha[y * self.w + x] = 1.0

    def fill(self, sdf, colour, opacity=1.0, feather=1.0, box=None):
        """Paints the shape; colour may be a function of (x, y)."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        for y in range(y0, y1):
            for x in range(x0, x1):
                cover = clamp(0.5 - sdf(x + 0.5, y + 0.5) / feather)
                if cover > 0:
                    c = colour(x, y) if callable(colour) else colour
                    self.paint(x, y, c, cover * opacity)

    def pixel(self, x, y, matte=None):
        """The pixel as 0..255 ints, flattened onto matte when it is given."""
        i = y * self.w + x
        c = self.rgb[i]
        if matte is not None:
            c = mix(matte, c, self.alpha[i])
        return tuple(int(round(clamp(v, 0, 255))) for v in c)

    def paste(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                if 0 <= x + ox < self.w and 0 <= y + oy < self.h:
                    i = y * other.w + x
                    self.paint(x + ox, y + oy, other.rgb[i], other.alpha[i])
