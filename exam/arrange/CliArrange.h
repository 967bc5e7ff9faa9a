#pragma once

// kvo-cli verbs of the arrangement: rooms, times, capacity, numbers, next-numbers, arrange, order.
void registerArrangeVerbs();
