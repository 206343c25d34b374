// Whether standard error is a terminal (for progress lines).
#pragma once

bool StandardErrorIsTerminal();
