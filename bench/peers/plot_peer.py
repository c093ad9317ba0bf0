"""What a researcher would write instead of `necker-data plot FILE... -d DIR`:
matplotlib in one Python process, each recording read with numpy and drawn
as its six series in bands, 1280 x 720 pixels, saved as DIR/NAME.png.
Usage: python3 plot_peer.py DIR FILE..."""
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

NAMES = ["AngleX", "AngleY", "DistX", "DistY", "MouseX", "MouseY"]
COLOURS = ["red", "green", "blue", "magenta", "orange", "cyan"]

folder = sys.argv[1]
for path in sys.argv[2:]:
    data = np.loadtxt(path, delimiter=",", skiprows=1, ndmin=2)
    figure, bands = plt.subplots(6, 1, figsize=(12.8, 7.2), dpi=100, sharex=True)
    for band, column in enumerate(range(6)):
        bands[band].plot(data[:, column], ".", markersize=1, color=COLOURS[band])
        bands[band].axhline(data[:, column].mean(), color="black", linewidth=1)
        bands[band].set_axis_off()
    figure.subplots_adjust(left=0, right=1, top=1, bottom=0, hspace=0)
    name = os.path.splitext(os.path.basename(path))[0] + ".png"
    figure.savefig(os.path.join(folder, name))
    plt.close(figure)
