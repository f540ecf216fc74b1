#pragma once
// A linked GLSL program. Shaders are written once for GLSL 3.30 and for GLSL ES 3.00: the
// source given here has no #version line; the header for the context is put in front.

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace sr {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false with the driver's log in `error`.
  bool Build(std::string_view vertex, std::string_view fragment, std::string& error);
  GLuint id() const { return program_; }
  GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
  void Use() const { glUseProgram(program_); }

 private:
  GLuint program_ = 0;
};

}  // namespace sr
