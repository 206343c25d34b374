#include "colourlib/patch_window/patch_page.h"

namespace orvi::colourlib {

const char *const kPatchPage = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Orvi patch window</title>
<style>
html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; background: #000; }
body { cursor: none; }
#patch { position: fixed; display: none; }
#note { position: fixed; left: 0; right: 0; top: 45%; margin: 0; text-align: center;
        font: 18px sans-serif; color: #888; }
</style>
</head>
<body>
<div id="patch"></div>
<p id="note">Waiting for the first colour. Click to fill the screen (click again to leave).</p>
<script>
"use strict";
const patch = document.getElementById("patch");
const note = document.getElementById("note");
let painted = 0;

function say(text) {
    patch.style.display = "none";
    note.textContent = text;
    note.style.display = "block";
}

// The patch's rectangle in fractions of the page: the whole page, a centred window of the
// page's shape whose area is the stated percentage, or one cell of a grid (columns from the
// left, rows from the top).
function rectangle(message) {
    if (message.area === "window") {
        const side = Math.sqrt(message.percent / 100);
        return [(1 - side) / 2, (1 - side) / 2, side, side];
    }
    if (message.area === "cell") {
        const width = 1 / message.columns, height = 1 / message.rows;
        return [message.column * width, message.row * height, width, height];
    }
    return [0, 0, 1, 1];
}

function paint(message) {
    const [left, top, width, height] = rectangle(message);
    Object.assign(patch.style, {
        left: left * 100 + "%", top: top * 100 + "%",
        width: width * 100 + "%", height: height * 100 + "%",
        background: "rgb(" + message.rgb.join(",") + ")", display: "block"
    });
    note.style.display = "none";
    document.title = "Patch " + (message.index + 1) + " of " + message.count;
}

// Resolves once the frame with the new colour has been presented: the first callback runs
// before that frame is drawn, the second before the one after it.
function presented() {
    return new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve)));
}

async function run() {
    for (;;) {
        let response;
        try {
            response = await fetch("next?after=" + painted, { cache: "no-store" });
        } catch (error) {
            say("The patch window has closed. You can close this tab.");
            return;
        }
        if (response.status === 204) {
            continue;
        }
        if (!response.ok) {
            say("The patch window refused this page (" + response.status + ").");
            return;
        }
        const message = await response.json();
        if (message.finished) {
            say("The run has ended.");
        } else {
            paint(message);
            await presented();
        }
        painted = message.seq;
    }
}

addEventListener("pagehide", () => navigator.sendBeacon("closed"));
addEventListener("click", () => {
    if (document.fullscreenElement) {
        document.exitFullscreen();
    } else {
        document.documentElement.requestFullscreen().catch(() => {});
    }
});
run();
</script>
</body>
</html>
)page";

} // namespace orvi::colourlib
