#pragma once

#include "kit/ComponentSearch.h"

namespace skelda::widgets::test
{
using skelda::widgets::findByTitle;
} // namespace skelda::widgets::test
