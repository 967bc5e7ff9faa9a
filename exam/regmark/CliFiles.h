#pragma once

// kvo-cli verbs of spreadsheets and database copies: import, export, backup, restore.
void registerFileVerbs();
