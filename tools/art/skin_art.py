"""Painters for skin bitmaps: backgrounds, pop-up windows, splash pictures and bars.

Every skin look is a Theme: a deep palette for splash pictures and title strips,
a pale one for the areas text is drawn over, two accent colours and a motif
that decorates both (aurora ribbons, waves, embers or soft stripes).
"""
import math
import random
from dataclasses import dataclass

import pixfont
from raster import Canvas, capsule, circle, clamp, mix, polygon, ramp, rrect


@dataclass
class Theme:
    name: str
    deep: list
    pale: list
    accent: tuple
    accent2: tuple
    ink: tuple       # text colour on pale areas
    motif: str
    seed: int


THEMES = {
    "Aurora": Theme("Aurora",
                    [(0, (14, 20, 56)), (0.65, (46, 34, 98)), (1, (86, 58, 136))],
                    [(0, (238, 243, 253)), (1, (216, 222, 247))],
                    (64, 222, 172), (186, 128, 255), (28, 36, 78), "aurora", 11),
    "Lagoon": Theme("Lagoon",
                    [(0, (12, 92, 126)), (0.6, (18, 150, 170)), (1, (80, 200, 196))],
                    [(0, (240, 251, 250)), (1, (212, 240, 238))],
                    (30, 178, 190), (250, 214, 150), (16, 70, 86), "waves", 23),
    "Ember": Theme("Ember",
                   [(0, (54, 14, 16)), (0.6, (128, 36, 20)), (1, (214, 96, 30))],
                   [(0, (255, 248, 238)), (1, (250, 226, 204))],
                   (255, 138, 40), (255, 214, 90), (92, 34, 18), "embers", 37),
    "Default": Theme("Default",
                     [(0, (70, 86, 114)), (1, (118, 136, 166))],
                     [(0, (250, 251, 253)), (1, (230, 235, 243))],
                     (120, 150, 200), (200, 210, 228), (40, 50, 70), "soft", 5),
    "Stock": Theme("Stock",
                   [(0, (40, 110, 60)), (1, (96, 170, 100))],
                   [(0, (248, 252, 246)), (1, (226, 240, 222))],
                   (110, 190, 110), (210, 236, 200), (30, 60, 34), "soft", 3),
}


# Backgrounds -------------------------------------------------------------------

def _aurora(x, y, w, h, colour, t, strength):
    for k, (tint, level, amp, freq, phase) in enumerate(t):
        centre = h * level + h * amp * math.sin(2 * math.pi * x / w * freq + phase)
        d = (y - centre) / (0.06 * h + 4)
        glow = math.exp(-d * d) if d > 0 else math.exp(-(d * 0.3) ** 2)
        rays = 0.7 + 0.3 * math.sin(x * 0.45 + k * 2.1)
        colour = mix(colour, tint, clamp(glow * rays * strength))
    return colour


def _waves(x, y, w, h, colour, t, strength):
    for k, (tint, level, amp, freq, phase) in enumerate(t):
        surface = h * level + 0.5 * h * amp * math.sin(2 * math.pi * x / w * freq + phase)
        below = clamp(y - surface + 0.5)
        colour = mix(colour, tint, below * strength * 0.55)
        crest = math.exp(-((y - surface) / 1.1) ** 2)
        colour = mix(colour, (255, 255, 255), crest * strength * 0.7)
    return colour


def _embers(x, y, w, h, colour, t, strength):
    for k, (tint, level, amp, freq, phase) in enumerate(t):
        axis = w * level + amp * w * math.sin(y / h * 2 * math.pi * freq + phase)
        lick = math.exp(-((x - axis) / (0.07 * w + 3)) ** 2)
        colour = mix(colour, tint, clamp(lick * (y / h) ** 1.6 * strength))
    return colour


def _soft(x, y, w, h, colour, t, strength):
    stripe = 0.5 + 0.5 * math.sin((x + y) * 0.22)
    return mix(colour, t[0][0], stripe * 0.12 * strength)


MOTIFS = {"aurora": _aurora, "waves": _waves, "embers": _embers, "soft": _soft}


def _motif_layers(theme):
    rng = random.Random(theme.seed)
    tints = [theme.accent, theme.accent2, mix(theme.accent, theme.accent2, 0.5)]
    levels = {"aurora": (0.35, 0.5, 0.62), "waves": (0.7, 0.8, 0.9),
              "embers": (0.2, 0.55, 0.85), "soft": (0.5,)}[theme.motif]
    return [(tints[i % 3], lv, rng.uniform(0.04, 0.09), rng.uniform(0.8, 1.8), rng.uniform(0, 6.3))
            for i, lv in enumerate(levels)]


def backdrop(w, h, theme, deep, strength=None):
    """A gradient of the deep or pale palette with the theme's motif over it."""
    stops = theme.deep if deep else theme.pale
    strength = strength if strength is not None else (0.9 if deep else 0.35)
    layers, paint = _motif_layers(theme), MOTIFS[theme.motif]
    c = Canvas(w, h)
    c.shade(lambda x, y: paint(x, y, w, h, ramp(stops, y / max(1, h - 1)), layers, strength))
    _sprinkle(c, theme, deep)
    return c


def _sprinkle(c, theme, deep):
    """Small scattered lights: stars, bubbles or sparks, according to the motif."""
    rng = random.Random(theme.seed * 7 + c.w)
    count = {"aurora": 0.004, "waves": 0.0012, "embers": 0.002, "soft": 0.0}[theme.motif]
    if not deep:
        count *= 0.4  # text is read over pale areas: keep them calm
    for _ in range(int(c.w * c.h * count)):
        x, y = rng.uniform(2, c.w - 2), rng.uniform(2, c.h - 2)
        r = rng.uniform(0.5, 1.4)
        box = (x - 8, y - 8, x + 8, y + 8)
        if theme.motif == "aurora":
            star = (255, 255, 255) if deep else theme.accent2
            c.fill(circle(x, y, r * 0.7), star, rng.uniform(0.4, 0.9), box=box)
        elif theme.motif == "waves":
            ring = lambda px, py, x=x, y=y, r=r: abs(math.hypot(px - x, py - y) - r * 2.2) - 0.5
            c.fill(ring, (255, 255, 255), 0.55, box=box)
        else:
            c.fill(circle(x, y, r * 2.5), theme.accent2, 0.25, feather=3, box=box)
            c.fill(circle(x, y, r * 0.6), (255, 240, 200), 0.8, box=box)


# Pop-up windows ------------------------------------------------------------------

def _icon(c, kind, x, y, ink):
    """A 12 x 12 sign at x, y: an envelope, an information mark or a warning."""
    if kind == "msg":
        c.fill(rrect(x, y + 2, x + 12, y + 11, 1), (255, 255, 255))
        c.fill(capsule(x + 0.8, y + 2.8, x + 6, y + 7, 1), ink)
        c.fill(capsule(x + 11.2, y + 2.8, x + 6, y + 7, 1), ink)
    elif kind == "hlp":
        c.fill(circle(x + 6, y + 6, 5.6), (255, 255, 255))
        c.fill(circle(x + 6, y + 3.3, 1.0), ink)
        c.fill(capsule(x + 6, y + 5.8, x + 6, y + 9, 1.7), ink)
    else:
        c.fill(polygon([(x + 6, y), (x + 12.3, y + 11.5), (x - 0.3, y + 11.5)]), (255, 255, 255))
        c.fill(capsule(x + 6, y + 3.8, x + 6, y + 7.5, 1.6), ink)
        c.fill(circle(x + 6, y + 9.6, 0.9), ink)


def _kind_colour(theme, kind):
    return {"msg": theme.accent, "hlp": theme.accent2, "srv": (214, 92, 40)}[kind]

def title_strip(theme, kind, w=160, h=17):
    """A glossy title strip; the trouble pop-up leans to a warm warning colour."""
    top, bottom = theme.deep[-1][1], theme.deep[0][1]
    warm = (214, 92, 40)
    if kind == "srv":
        top, bottom = mix(top, warm, 0.65), mix(bottom, (150, 40, 24), 0.65)
    elif kind == "hlp":
        top, bottom = mix(top, theme.accent, 0.45), mix(bottom, theme.accent, 0.3)
    c = Canvas(w, h)
    c.shade(lambda x, y: mix(mix(top, (255, 255, 255), 0.25 * (y < h / 2)), bottom, y / (h - 1)))
    _icon(c, kind, 3, 2.5, bottom)
    c.fill(rrect(0, h - 1, w, h), mix(bottom, (0, 0, 0), 0.3))
    return c


def popup_body(theme, kind, w=160, h=130):
    """A pale panel with the motif and a framed note area in the middle."""
    c = backdrop(w, h, theme, deep=False, strength=0.45)
    frame = mix(theme.deep[0][1], theme.pale[-1][1], 0.4)
    for edge in (rrect(0, 0, w, 1), rrect(0, h - 1, w, h), rrect(0, 0, 1, h), rrect(w - 1, 0, w, h)):
        c.fill(edge, frame)
    c.fill(rrect(12, 26, w - 12, h - 26, 6), (255, 255, 255), 0.55)
    c.fill(capsule(22, 40, w - 40, 40, 3), theme.ink, 0.25)
    c.fill(capsule(22, 52, w - 28, 52, 3), theme.ink, 0.18)
    c.fill(capsule(22, 64, w - 58, 64, 3), theme.ink, 0.18)
    c.fill(circle(w - 26, h - 40, 6), _kind_colour(theme, kind), 0.75)
    return c


# Splash and bars ---------------------------------------------------------------

def splash(theme, w=236, h=49, label=None):
    c = backdrop(w, h, theme, deep=True)
    text = (label if label is not None else theme.name).upper()
    cell = 4
    x = (w - pixfont.text_width(text, cell)) / 2
    pixfont.draw_text(c, text, x, (h - 7 * cell) / 2 - 2, cell, (255, 255, 255), glow=theme.accent)
    c.fill(capsule(20, h - 5, w - 20, h - 5, 2), theme.accent, 0.8)
    return c


def bar(theme, w=180, h=22):
    top, bottom = theme.deep[-1][1], theme.deep[0][1]
    c = Canvas(w, h)
    c.shade(lambda x, y: mix(mix(top, (255, 255, 255), 0.3), bottom, (y / (h - 1)) ** 0.8))
    c.fill(rrect(0, 0, w, 1), (255, 255, 255), 0.5)
    return c


def tile(theme, w, h, deep=False):
    """A plain gradient tile in the theme's colours, for tabs and menus."""
    stops = theme.deep if deep else theme.pale
    c = Canvas(w, h)
    c.shade(lambda x, y: ramp(stops, y / max(1, h - 1)))
    return c
