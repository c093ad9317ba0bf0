"""What the end-to-end tests read of a run's journal while the run goes on:
its name in the data folder, and how much of the run it holds."""

import os
import struct

RECORD_BYTES = 64
HEADER_FIXED_BYTES = 8 + 4  # "NCKJRNL1" and the description's length
HEADER_END_BYTES = 4  # the header's CRC-32
FRAME_TIME_OFFSET = 4 + 6 * 8  # after the index and the six values
TAGGED = 0xC0000000  # an event's record, or a shown time's


def journals(folder):
    """The run journals in `folder`, hidden files ending in ".nckj"."""
    if not os.path.isdir(folder):
        return []
    return sorted(n for n in os.listdir(folder) if n.endswith(".nckj"))


def journalled(folder):
    """The samples in the folder's one journal and the last one's frame time
    in seconds, as a reader sees the file now (whole records only): (0, None)
    before the first."""
    names = journals(folder)
    if not names:
        return 0, None
    try:
        with open(os.path.join(folder, names[0]), "rb") as f:
            data = f.read()
    except FileNotFoundError:  # saved and removed meanwhile
        return 0, None
    if len(data) < HEADER_FIXED_BYTES:
        return 0, None
    (description_bytes,) = struct.unpack_from("=I", data, 8)
    records = data[HEADER_FIXED_BYTES + description_bytes + HEADER_END_BYTES:]
    count = 0
    last_time = None
    # A key's event and a frame's shown time are records too, told apart by
    # the top two bits of the index: only the samples count.
    for at in range(0, len(records) - RECORD_BYTES + 1, RECORD_BYTES):
        (index,) = struct.unpack_from("=I", records, at)
        if index & TAGGED:
            continue
        count += 1
        (last_time,) = struct.unpack_from("=d", records, at + FRAME_TIME_OFFSET)
    return count, last_time
