#pragma once

// Qt Multimedia picks its backend once per process, at its first use (a sound effect, a
// player, a format query). The FFmpeg backend plays here with only libavformat installed;
// the GStreamer one needs plugin packages the system may lack and then crashes on open.
namespace MediaBackend {

// Asks for the FFmpeg backend unless the user chose one (QT_MEDIA_BACKEND). Call it on the
// main thread before anything of Qt Multimedia is used; later calls do nothing.
void choose();

}
