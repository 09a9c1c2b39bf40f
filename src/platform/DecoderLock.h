#pragma once

class QReadWriteLock;

// The PDF library carries its own copies of the picture libraries and keeps global state:
// a document made, loaded or destroyed while another document or a picture decoder works
// on another thread corrupts memory. So PDF work takes this lock for writing (alone),
// picture decoding for reading (side by side). Any thread.
QReadWriteLock &decoderLock();
