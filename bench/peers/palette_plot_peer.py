"""The leanest peer of `necker-data plot FILE... -s 1,2,3,4,5,6 -d DIR`: each
recording read with numpy, its six series drawn as necker-data draws them
(bands, a 2-pixel dot per sample, the black centre line) straight into an
8-bit palette array, and written by Pillow as a palette PNG at compression
level 1, 1280 x 720 pixels, as DIR/NAME.png.
Usage: python3 palette_plot_peer.py DIR FILE..."""
import os
import sys

import numpy as np
from PIL import Image

WIDTH, HEIGHT = 1280, 720
# White, then the six series' colours, then black.
PALETTE = [255, 255, 255, 255, 0, 0, 255, 200, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255,
           122, 100, 75, 0, 0, 0]
BLACK = 7
# The pixels of a dot about its centre: 4 x 4 without the corners.
RING = [(dx, dy) for dx in range(-2, 2) for dy in range(-2, 2) if dx in (-1, 0) or dy in (-1, 0)]

folder = sys.argv[1]
for path in sys.argv[2:]:
    data = np.loadtxt(path, delimiter=",", skiprows=1, ndmin=2)
    n = len(data)
    band = HEIGHT // 6
    pixels = np.zeros((HEIGHT + 4, WIDTH + 4), dtype=np.uint8)  # a margin for the dots' rings
    x = np.rint(WIDTH * np.arange(1, n) / n).astype(np.int64) + 2
    for column in range(6):
        centre = band // 2 + column * band
        values = data[1:, column]
        y = centre - np.rint((values - data[:, column].mean()) * 125).astype(np.int64) + 2
        y = np.clip(y, 1, HEIGHT + 2)
        for dx, dy in RING:
            pixels[y + dy, x + dx] = column + 1
        pixels[centre + 1:centre + 3, 2:WIDTH + 2] = BLACK
    image = Image.fromarray(pixels[2:HEIGHT + 2, 2:WIDTH + 2], mode="P")
    image.putpalette(PALETTE)
    name = os.path.splitext(os.path.basename(path))[0] + ".png"
    image.save(os.path.join(folder, name), compress_level=1)
