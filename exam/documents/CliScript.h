#pragma once

struct CliContext;

// kvo-cli report script SCRIPT.json [--rpf OUT.rpf] [--pdf OUT.pdf] [--grid-out OUT.json]:
// drives the print control from a script of properties, grids and calls.
int runReportScript(CliContext &ctx);
