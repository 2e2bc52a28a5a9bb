#!/usr/bin/env python3
"""Builds the base images (data/res) and the demo QIP installation (examples/QIP).

Standard library only. The demo holds QIP's stock skin "ICQ5" with smilies, and
a staging folder with three complete skin packages and one broken one, so that
listing, preview and installation can be tried and tested on real files.
Both output folders are rebuilt from scratch on every run.
"""
import random
import shutil
import struct
import sys
from pathlib import Path

import skin_art as art
import smilies
from imagefiles import bmp_bytes, write_bmp, write_gif

STAGING = "Для установки через Lumeno"
POPUPS = ("msg", "hlp", "srv")


def write_text(path, lines):
    """Program-readable text: Windows-1251, CR LF after every line."""
    path.write_bytes("".join(line + "\r\n" for line in lines).encode("cp1251"))


def write_popups(folder, theme):
    for kind in POPUPS:
        write_bmp(folder / f"fade{kind}t.bmp", art.title_strip(theme, kind))
        write_bmp(folder / f"fade{kind}.bmp", art.popup_body(theme, kind))


def skin_ini(theme):
    def hexa(c):
        return "%02X%02X%02X" % c
    return ["[Skin]", f"Name={theme.name}", "Author=Veldrake", "",
            "[Colors]", f"ContactText={hexa(theme.ink)}", f"GroupText={hexa(theme.deep[0][1])}",
            f"Accent={hexa(theme.accent)}", f"Background={hexa(theme.pale[0][1])}"]


def base_images(res):
    theme = art.THEMES["Default"]
    res.mkdir(parents=True)
    write_bmp(res / "clbg.bmp", art.backdrop(120, 200, theme, deep=False))
    write_bmp(res / "msgbg.bmp", art.backdrop(320, 120, theme, deep=False))
    write_bmp(res / "splash.bmp", art.splash(theme, label=""))
    write_popups(res, theme)
    write_bmp(res / "bar.bmp", art.bar(theme))
    write_bmp(res / "tabbg.bmp", art.tile(theme, 80, 22))
    write_bmp(res / "menubg.bmp", art.tile(theme, 22, 120, deep=True))


def stock_skin(skins):
    icq5 = skins / "ICQ5"
    theme = art.THEMES["Stock"]
    (icq5 / "Smilies" / "Animated").mkdir(parents=True)
    (icq5 / "Smilies" / "Static").mkdir()
    write_bmp(icq5 / "clbg.bmp", art.backdrop(120, 200, theme, deep=False))
    write_bmp(icq5 / "msgbg.bmp", art.backdrop(240, 100, theme, deep=False))
    write_text(icq5 / "skin.ini", skin_ini(theme))
    for name, (frames, delays) in smilies.ANIMATED.items():
        write_gif(icq5 / "Smilies" / "Animated" / name, frames, delays)
    for name, canvas in smilies.STATIC.items():
        write_bmp(icq5 / "Smilies" / "Static" / name, canvas)


DESCRIPTIONS = {
    "Aurora": [
        "Скин «Aurora» — северное сияние для QIP.",
        "Тёмно-синее ночное небо на заставке, зелёные и сиреневые",
        "ленты сияния и россыпь звёзд.",
        "Список контактов и окно переговоров светлые, с лёгкими",
        "отблесками сияния внизу, так что текст читается легко.",
        "Автор: Veldrake. Версия скина 1.0.",
    ],
    "Lagoon": [
        "Скин «Lagoon» — тёплая лагуна.",
        "Бирюзовая вода, мягкие волны и пузырьки воздуха.",
        "Светлый фон списка контактов и окна переговоров",
        "бережёт глаза и днём, и вечером.",
        "Всплывающие окна окрашены в цвета моря и песка.",
        "Автор: Veldrake. Версия скина 1.0.",
    ],
    "Ember": [
        "Скин «Ember» — уютный огонь камина.",
        "Тёмно-красная заставка, янтарные языки пламени и искры.",
        "Фон окон тёплый, кремовый; сообщения о неполадках",
        "выделены оранжевым, чтобы их нельзя было не заметить.",
        "Автор: Veldrake. Версия скина 1.0.",
    ],
}


def package(staging, theme):
    folder = staging / f"{theme.name}.VX"
    (folder / "Extras").mkdir(parents=True)
    write_text(folder / "desc.txt", DESCRIPTIONS[theme.name])
    write_bmp(folder / "clbg.bmp", art.backdrop(180, 300, theme, deep=False))
    write_bmp(folder / "msgbg.bmp", art.backdrop(480, 200, theme, deep=False))
    write_bmp(folder / "splash.bmp", art.splash(theme))
    write_popups(folder, theme)
    write_bmp(folder / "bar.bmp", art.bar(theme))
    write_text(folder / "skin.ini", skin_ini(theme))
    write_text(folder / "Extras" / "readme.txt", [
        f"Дополнительные материалы к скину «{theme.name}».",
        "Вложенные папки при установке не копируются.",
    ])


def broken_package(staging):
    """A package with no description, a bitmap of noise and a cut-off bitmap."""
    folder = staging / "Broken.VX"
    folder.mkdir()
    rng = random.Random(99)
    noise = bytes(rng.randrange(256) for _ in range(4096))
    (folder / "clbg.bmp").write_bytes(b"NO" + noise)
    whole = bmp_bytes(art.backdrop(480, 200, art.THEMES["Default"], deep=False))
    claimed = struct.unpack_from("<I", whole, 2)[0]
    assert claimed == len(whole)
    (folder / "msgbg.bmp").write_bytes(whole[:1500])


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
    res = root / "data" / "res"
    qip = root / "examples" / "QIP"
    for folder in (res, qip):
        shutil.rmtree(folder, ignore_errors=True)
    base_images(res)
    skins = qip / "Skins"
    stock_skin(skins)
    staging = skins / STAGING
    for name in DESCRIPTIONS:
        package(staging, art.THEMES[name])
    broken_package(staging)
    print(res)
    print(qip)


if __name__ == "__main__":
    main()
