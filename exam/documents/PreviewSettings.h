#pragma once

class Pagewright;

// The settings the preview window gives its control when it is created; the
// command line's control starts from them as well.
void applyPreviewSettings(Pagewright &myp);
