*
﻿IF a
x
