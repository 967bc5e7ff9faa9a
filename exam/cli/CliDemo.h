#pragma once

// kvo-cli demo: a demonstration database and its documents.
void registerDemoVerbs();
