#pragma once
// The generated images of the colour picker.

// A 150 x 150 image "@edzov/image/ColorPickerWheel<n>": inside radius 74 around the centre,
// hue turning clockwise from the right and saturation growing outwards at full value; fully
// transparent outside. The image id, 0 when no surface could be made, or the image manager's
// negative code.
int createColorWheelImage();

// A 112 x 16 image "@edzov/image/ColorPickerBar<n>" running from black on the left to full
// red (component 0), green (1), blue (2) or white (3) on the right. Results as for the wheel.
int createColorBarImage(int component);
