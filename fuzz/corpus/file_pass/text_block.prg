  TEXT
   raw  
* kept
IF inside
  endtext
*removed
note this
  NOTE: kept
TEXT
open to the end
