# Copies the files to embed into OUT_DIR, or writes placeholders for those
# not built yet, rewriting a copy only when its bytes differ (so the
# embedding object is rebuilt only when something really changed).
file(MAKE_DIRECTORY ${OUT_DIR})

function(embed_one source target placeholder)
  if(EXISTS ${source})
    file(COPY_FILE ${source} ${target} ONLY_IF_DIFFERENT)
    return()
  endif()
  if(EXISTS ${target})
    file(READ ${target} current)
    if(current STREQUAL placeholder)
      return()
    endif()
  endif()
  file(WRITE ${target} "${placeholder}")
endfunction()

embed_one(${SOURCE_DIR}/ui/index.html ${OUT_DIR}/index.html
  "<!doctype html><html><head><meta charset=\"utf-8\"><title>Ostrel Media Player</title></head><body><p>The page has not been built yet: run scripts/build-ui.sh.</p></body></html>")
embed_one(${SOURCE_DIR}/ui/mini.html ${OUT_DIR}/mini.html
  "<!doctype html><html><head><meta charset=\"utf-8\"><title>Ostrel Mini Player</title></head><body><p>The mini page has not been built yet: run scripts/build-ui.sh.</p></body></html>")
# No icon yet: an empty file, which the window refuses and keeps its default.
embed_one(${SOURCE_DIR}/ui/icon/ostrel.ico ${OUT_DIR}/ostrel.ico "")
