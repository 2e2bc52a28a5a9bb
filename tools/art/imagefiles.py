"""Writers for 24-bit BMP and (animated) GIF files, standard library only."""
import struct


def bmp_bytes(canvas, matte=(255, 255, 255)):
    """An uncompressed bottom-up 24-bit BMP, as Windows programs expect it."""
    row_size = (canvas.w * 3 + 3) & ~3
    pad = b"\0" * (row_size - canvas.w * 3)
    rows = []
    for y in range(canvas.h - 1, -1, -1):
        row = bytearray()
        for x in range(canvas.w):
            r, g, b = canvas.pixel(x, y, matte)
            row += bytes((b, g, r))
        rows.append(bytes(row) + pad)
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 24, 0,
                       len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def write_bmp(path, canvas, matte=(255, 255, 255)):
    path.write_bytes(bmp_bytes(canvas, matte))


# GIF --------------------------------------------------------------------------

def _lzw(indices, min_size):
    """GIF's variable-width LZW, packed least significant bit first."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    out, acc, nbits = bytearray(), 0, 0

    def emit(code, width):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    def fresh():
        return {(i,): i for i in range(clear)}, end + 1, min_size + 1

    table, next_code, width = fresh()
    emit(clear, width)
    word = ()
    for k in indices:
        grown = word + (k,)
        if grown in table:
            word = grown
            continue
        emit(table[word], width)
        if next_code < 4095:
            table[grown] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table, next_code, width = fresh()
        word = (k,)
    emit(table[word], width)
    emit(end, width)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def _sub_blocks(data):
    return b"".join(bytes((len(data[i:i + 255]),)) + data[i:i + 255]
                    for i in range(0, len(data), 255)) + b"\0"


def _palette(frames, matte):
    """Opaque colours of all frames, coarsened until they fit beside one transparent slot."""
    for step in (1, 4, 8, 16, 32):
        def q(c):
            return tuple(min(255, (v + step // 2) // step * step) for v in c)
        colours = sorted({q(f.pixel(x, y, matte)) for f in frames
                          for y in range(f.h) for x in range(f.w) if f.alpha[y * f.w + x] >= 0.5})
        if len(colours) <= 255:
            return q, colours
    raise ValueError("too many colours")


def write_gif(path, frames, delays_cs, matte=(255, 255, 255)):
    """Writes frames (same-size canvases) as a looping GIF; alpha < 0.5 becomes transparent."""
    w, h = frames[0].w, frames[0].h
    quant, colours = _palette(frames, matte)
    transparent = len(colours)
    table = colours + [(255, 0, 255)]
    size_bits = max(1, (len(table) - 1).bit_length())
    table += [(0, 0, 0)] * ((1 << size_bits) - len(table))
    index = {c: i for i, c in enumerate(colours)}

    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", w, h, 0x80 | (size_bits - 1), transparent, 0)
    data += b"".join(bytes(c) for c in table)
    if len(frames) > 1:
        data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for frame, delay in zip(frames, delays_cs):
        pixels = [index[quant(frame.pixel(x, y, matte))] if frame.alpha[y * w + x] >= 0.5
                  else transparent for y in range(h) for x in range(w)]
        data += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, (2 << 2) | 1, delay, transparent, 0)
        data += struct.pack("<BHHHHB", 0x2C, 0, 0, w, h, 0)
        min_size = max(2, size_bits)
        data += bytes((min_size,)) + _sub_blocks(_lzw(pixels, min_size))
    data += b"\x3B"
    path.write_bytes(bytes(data))
