#pragma once

// kvo-cli verbs of the database: new-db, check.
void registerDbVerbs();
