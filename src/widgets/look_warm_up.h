#pragma once

// Loads, while the patient waits for the sign-in's answer, the font faces and pictures that
// the signed-in screens draw first and the login screen does not: loading a face reads and
// unpacks its file (the icon font is compressed), which would otherwise fall into the
// dashboard's first build. One small step per turn of the event loop; the first call starts
// it, later calls do nothing.
void warmUpSignedInLook();
