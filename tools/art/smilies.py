"""The stock skin's smilies: round 19 x 19 faces, some of them animated."""
from raster import Canvas, arc, capsule, circle, clamp, cut, ellipse, mix, rrect

SIZE = 19
INK = (92, 52, 12)
MOUTH = (150, 40, 40)


def _face(c, dy=0.0):
    cx, cy = 9.5, 9.5 + dy

    def skin(x, y):
        t = clamp(((x - 7.5) ** 2 + (y - 6.5 - dy) ** 2) ** 0.5 / 10)
        return mix((255, 240, 120), (244, 182, 34), t)
    c.fill(circle(cx, cy, 8.6), (168, 104, 16))
    c.fill(circle(cx, cy, 7.7), skin)


def _eyes(c, style, dy=0.0):
    for side, x in (("left", 6.8), ("right", 12.2)):
        shut = style == "shut" or (style == "wink" and side == "left")
        if shut:
            c.fill(arc(x, 8.4 + dy, 1.6, 200, 340, 1.1), INK)
        elif style == "happy":
            c.fill(arc(x, 8.8 + dy, 1.7, 200, 340, 1.2), INK)
        elif style == "wide":
            c.fill(ellipse(x, 6.9 + dy, 1.4, 1.9), INK)
        else:
            c.fill(ellipse(x, 7.4 + dy, 1.1, 1.7), INK)


def _mouth(c, style, dy=0.0):
    if style == "smile":
        c.fill(arc(9.5, 9.4 + dy, 4.6, 30, 150, 1.3), INK)
    elif style == "sad":
        c.fill(arc(9.5, 16.8 + dy, 4.2, 225, 315, 1.3), INK)
    elif style == "flat":
        c.fill(capsule(6.5, 13.2 + dy, 12.5, 13.2 + dy, 1.3), INK)
    elif style == "o":
        c.fill(ellipse(9.5, 13.3 + dy, 1.9, 2.3), MOUTH)
    elif style in ("open", "wide"):
        depth = 3.6 if style == "open" else 4.3
        jaw = cut(ellipse(9.5, 11.0 + dy, 4.6, depth), rrect(0, 0, SIZE, 11.0 + dy))
        c.fill(jaw, MOUTH)
        c.fill(rrect(6.2, 11.0 + dy, 12.8, 12.3 + dy, 0.4), (255, 255, 255))
    elif style == "tongue":
        c.fill(arc(9.5, 9.4 + dy, 4.6, 30, 150, 1.3), INK)
        c.fill(ellipse(10.6, 14.6 + dy, 1.9, 2.2), (236, 96, 120))


def _shades(c, glint):
    for x in (6.6, 12.4):
        c.fill(rrect(x - 2.6, 5.9, x + 2.6, 9.6, 1.2), (30, 30, 44))
    c.fill(capsule(8.6, 6.8, 10.4, 6.8, 0.9), (30, 30, 44))
    if glint is not None:
        c.fill(capsule(glint, 6.6, glint + 1.2, 8.8, 0.8), (235, 240, 255), 0.9)


def face(eyes="open", mouth="smile", dy=0.0, glint=None, shades=False):
    c = Canvas(SIZE, SIZE, opaque=False)
    _face(c, dy)
    if shades:
        _shades(c, glint)
    else:
        _eyes(c, eyes, dy)
    _mouth(c, mouth, dy)
    return c


# name: (frames, delays in hundredths of a second)
ANIMATED = {
    "smile.gif": ([face(), face(eyes="shut")], [180, 14]),
    "wink.gif": ([face(), face(eyes="wink")], [120, 40]),
    "laugh.gif": ([face("happy", "open"), face("happy", "wide", dy=-0.8)], [16, 16]),
    "tongue.gif": ([face(mouth="smile"), face(mouth="tongue")], [90, 60]),
    "cool.gif": ([face(shades=True, glint=g) for g in (None, 5.0, 12.0)], [150, 8, 8]),
}

STATIC = {
    "smile.bmp": face(),
    "sad.bmp": face(mouth="sad"),
    "wink.bmp": face(eyes="wink"),
    "surprised.bmp": face(eyes="wide", mouth="o"),
    "neutral.bmp": face(mouth="flat"),
}
