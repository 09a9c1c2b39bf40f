#pragma once

// Registers the phone page and the sidebar's phone rows with the window.
void registerPhoneParts();
