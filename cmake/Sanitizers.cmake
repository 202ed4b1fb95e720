# The sanitizer build instruments everything built here, our code and the
# test programs alike; system libraries (Mesa, Xlib) stay as they are.
if(VANTRIC_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
