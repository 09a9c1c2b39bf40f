#pragma once

// Installs the developer packages feature into the program: the Installed page for every
// window (with the toolbar's search field as its search), and the package count the
// sidebar's Installed row shows. Called once by app/main.cpp before the first window.
void registerPackagesParts();
