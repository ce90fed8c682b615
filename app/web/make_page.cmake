# Joins a page template, the canvas text both pages share, the page's own
# script and the core's script into one page. MODERN_JS, where given, is the
# core's script built for browsers with SIMD and bulk memory, which the page
# runs in their place.
file(READ ${TEMPLATE} page)
file(READ ${TEXT_JS} textJs)
file(READ ${PAGE_JS} pageJs)
file(READ ${PLAYER_JS} playerJs)
set(modernJs "")
if(MODERN_JS)
  file(READ ${MODERN_JS} modernJs)
endif()
# Inside a <script> element the text must not end the element early.
foreach(part textJs pageJs playerJs modernJs)
  string(TOLOWER "${${part}}" lower)
  string(FIND "${lower}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${part} holds '</script' at ${at}: it would end its element")
  endif()
endforeach()
string(REPLACE "/*@LAB_TEXT_JS@*/" "${textJs}" page "${page}")
string(REPLACE "/*@LAB_PAGE_JS@*/" "${pageJs}" page "${page}")
string(REPLACE "/*@LAB_PLAYER_JS@*/" "${playerJs}" page "${page}")
string(REPLACE "/*@LAB_PLAYER_MODERN_JS@*/" "${modernJs}" page "${page}")
file(WRITE ${OUT}.tmp "${page}")
file(RENAME ${OUT}.tmp ${OUT})
