# cmake -DPICTURES=DIR -DDEMO=DIR -P PlaceDemoPictures.cmake
# Puts the rendered pictures the demo serves and ships beside the generated content: the book
# covers (the server's covers and the application's default-book covers) and the three banners.
file(GLOB covers ${PICTURES}/demo_*.png)
file(COPY ${covers} DESTINATION ${DEMO}/files/covers)
file(COPY ${covers} DESTINATION ${DEMO}/share/BookImage)
foreach(n 1 2 3)
  file(MAKE_DIRECTORY ${DEMO}/files/animation${n}/images)
  file(COPY_FILE ${PICTURES}/Animation${n}.png ${DEMO}/files/animation${n}/images/${n}.png)
endforeach()
