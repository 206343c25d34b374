// The patch window's page: plain HTML and JavaScript, served as it is.
#ifndef ORVI_COLOURLIB_PATCH_WINDOW_PATCH_PAGE_H
#define ORVI_COLOURLIB_PATCH_WINDOW_PATCH_PAGE_H

namespace orvi::colourlib {

/// The page. It asks `next?after=N` (N: the last message it has painted, 0 at first) again and
/// again; each answer is a patch or the end of a run (a JSON object), or 204 when nothing new
/// came within the server's hold time. A patch is painted black around its area, and the next
/// request goes out once the browser has presented the frame that shows it: that request is
/// the confirmation. Leaving the page sends `closed`.
extern const char *const kPatchPage;

} // namespace orvi::colourlib

#endif
