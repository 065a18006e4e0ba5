# bash completion for depthweave                                        -*- shell-script -*-

_depthweave() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="info ps pdf render encode make animate depth reveal replay help"
  if [[ $COMP_CWORD -eq 1 ]]; then
    COMPREPLY=($(compgen -W "$commands --window --terminal --version --help" -- "$cur"))
    return
  fi
  local command=${COMP_WORDS[1]} options="" pictures=""
  case $command in
    info) options="--help" pictures="@(rle|RLE)" ;;
    ps | pdf) options="-o --density --invert --help" pictures="@(rle|RLE)" ;;
    render) options="-o --view --red-blue --density --invert --help" pictures="@(rle|RLE)" ;;
    encode)
      options="-o --title --hfactor --vfactor --stretch --help"
      pictures="@(png|PNG|pgm|PGM|jpg|JPG|jpeg|JPEG|tif|TIF|tiff|TIFF|webp|WEBP)" ;;
    make)
      options="-o --width --height --dpi --eye-separation --depth-of-field --oversample --dots"
      options+=" --density --seed --pattern --cross-eyed --guides --method --paper --landscape"
      options+=" --margin --dot-size --pattern-scale --quiet --help"
      options+=" --yaw --pitch --roll --fov --zoom --relief --text --font --text-depth"
      pictures="@(png|PNG|pgm|PGM|jpg|JPG|jpeg|JPEG|tif|TIF|tiff|TIFF|webp|WEBP|rle|RLE|obj|OBJ|stl|STL|ply|PLY|gltf|glb)" ;;
    animate)
      options="-o --fps --turn --frames --fresh-dots --width --height --dpi --eye-separation"
      options+=" --depth-of-field --oversample --dots --density --seed --pattern --cross-eyed"
      options+=" --guides --method --paper --landscape --margin --dot-size --pattern-scale"
      options+=" --quiet --help --yaw --pitch --roll --fov --zoom --relief --text --font"
      options+=" --text-depth"
      pictures="@(png|PNG|pgm|PGM|jpg|JPG|jpeg|JPEG|tif|TIF|tiff|TIFF|webp|WEBP|rle|RLE|obj|OBJ|stl|STL|ply|PLY|gltf|glb)" ;;
    depth)
      options="-o --width --height --dpi --yaw --pitch --roll --fov --zoom --relief --text"
      options+=" --font --text-depth --help"
      pictures="@(png|PNG|pgm|PGM|jpg|JPG|jpeg|JPEG|tif|TIF|tiff|TIFF|webp|WEBP|rle|RLE|obj|OBJ|stl|STL|ply|PLY|gltf|glb)" ;;
    reveal)
      options="-o --anaglyph --pair --cross-eyed --separation --depth-of-field --help"
      pictures="@(png|PNG|pgm|PGM|ppm|PPM|jpg|JPG|jpeg|JPEG|tif|TIF|tiff|TIFF|webp|WEBP)" ;;
    replay) options="--snapshots --png-text --overwrite --help" ;;
    help)
      [[ $COMP_CWORD -eq 2 ]] && COMPREPLY=($(compgen -W "$commands --help" -- "$cur"))
      return ;;
    *) return ;;
  esac
  case $prev in
    -o | --anaglyph | --pair)
      COMPREPLY=($(compgen -f -- "$cur"))
      compopt -o filenames 2>/dev/null
      return ;;
    --snapshots)
      COMPREPLY=($(compgen -d -- "$cur"))
      compopt -o filenames 2>/dev/null
      return ;;
    --pattern)
      COMPREPLY=($(compgen -d -- "$cur"
        compgen -f -X '!*.@(png|PNG|jpg|JPG|jpeg|JPEG|webp|WEBP|ppm|PPM|pgm|PGM|tif|TIF|tiff|TIFF)' -- "$cur"))
      compopt -o filenames 2>/dev/null
      return ;;
    --dots) COMPREPLY=($(compgen -W "black-white grey colour" -- "$cur")); return ;;
    --method) COMPREPLY=($(compgen -W "symmetric left-to-right" -- "$cur")); return ;;
    --paper) COMPREPLY=($(compgen -W "a4 a3 a5 letter legal tabloid" -- "$cur")); return ;;
    --margin | --dot-size | --pattern-scale) return ;;
    --width | --height | --dpi | --eye-separation | --depth-of-field | --oversample | --seed | \
      --separation)
      return ;;
    --yaw | --pitch | --roll | --fov | --zoom | --relief | --text | --text-depth) return ;;
    --font)
      COMPREPLY=($(compgen -f -- "$cur"))
      compopt -o filenames 2>/dev/null
      return ;;
    --view) COMPREPLY=($(compgen -W "white-black two-colour shape print" -- "$cur")); return ;;
    --hfactor) COMPREPLY=($(compgen -W "1 2 4 8 16 32 64" -- "$cur")); return ;;
    --density | --vfactor | --title) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  compopt -o filenames 2>/dev/null
  if [[ -n $pictures ]]; then
    local IFS=$'\n'
    COMPREPLY=($(compgen -d -- "$cur"; shopt -s extglob; compgen -f -X "!*.$pictures" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -F _depthweave depthweave
