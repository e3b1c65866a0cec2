<?xml version="1.0" encoding="UTF-8"?>
<!-- The edgings of the order's parts: each part drawn as a rectangle whose
     sides show their edge materials, with a legend of the line styles. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:key name="object" match="/Serialized/ReferencedValues/*" use="concat(../@class, ' ', @uid)"/>

  <xsl:variable name="values" select="/Serialized/NamedValues"/>
  <xsl:variable name="parts" select="$values/order-parts/element"/>
  <xsl:variable name="linearScale" select="number($values/linear-unit-scale)"/>
  <xsl:variable name="linearPattern">
    <xsl:choose>
      <xsl:when test="$values/linear-unit-precision &gt; 0">
        <xsl:value-of select="concat('0.', substring('000000', 1, $values/linear-unit-precision))"/>
      </xsl:when>
      <xsl:otherwise>0</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <!-- The materials that edge some part, in the order of the document. -->
  <xsl:variable name="edgings"
      select="/Serialized/ReferencedValues[@class = 'class qz::pvn::Material']/*[
                @uid = $parts/leftEdge[@class = 'class qz::pvn::Material']/@uid or
                @uid = $parts/rightEdge[@class = 'class qz::pvn::Material']/@uid or
                @uid = $parts/topEdge[@class = 'class qz::pvn::Material']/@uid or
                @uid = $parts/bottomEdge[@class = 'class qz::pvn::Material']/@uid]"/>

  <xsl:template name="length">
    <xsl:param name="metres"/>
    <xsl:value-of select="format-number($metres * $linearScale, $linearPattern)"/>
  </xsl:template>

  <!-- The name of the material a pointer names; empty for none. -->
  <xsl:template name="edgeName">
    <xsl:param name="pointer"/>
    <xsl:value-of select="key('object', concat($pointer/@class, ' ', $pointer/@uid))/name"/>
  </xsl:template>

  <!-- An EDGESVIEW tag. The HTML writer leaves "<" and ">" raw in attribute
       values, where the page's parser takes them for markup: the tag is
       written here, its names escaped as every text of the page is. An
       absent side is an empty name, as for no edging. -->
  <xsl:template name="edgesView">
    <xsl:param name="left" select="''"/>
    <xsl:param name="right" select="''"/>
    <xsl:param name="top" select="''"/>
    <xsl:param name="bottom" select="''"/>
    <xsl:param name="ratio"/>
    <xsl:text disable-output-escaping="yes">&lt;EDGESVIEW CONTEXT="edges"</xsl:text>
    <xsl:call-template name="attribute">
      <xsl:with-param name="name">LEFT</xsl:with-param>
      <xsl:with-param name="text" select="$left"/>
    </xsl:call-template>
    <xsl:call-template name="attribute">
      <xsl:with-param name="name">RIGHT</xsl:with-param>
      <xsl:with-param name="text" select="$right"/>
    </xsl:call-template>
    <xsl:call-template name="attribute">
      <xsl:with-param name="name">TOP</xsl:with-param>
      <xsl:with-param name="text" select="$top"/>
    </xsl:call-template>
    <xsl:call-template name="attribute">
      <xsl:with-param name="name">BOTTOM</xsl:with-param>
      <xsl:with-param name="text" select="$bottom"/>
    </xsl:call-template>
    <xsl:text disable-output-escaping="yes"> RATIO="</xsl:text>
    <xsl:value-of select="$ratio"/>
    <xsl:text disable-output-escaping="yes">"&gt;&lt;/EDGESVIEW&gt;</xsl:text>
  </xsl:template>

  <!-- One attribute of a tag written whole; none for an empty text. -->
  <xsl:template name="attribute">
    <xsl:param name="name"/>
    <xsl:param name="text"/>
    <xsl:if test="$text != ''">
      <xsl:text disable-output-escaping="yes"> </xsl:text>
      <xsl:value-of select="$name"/>
      <xsl:text disable-output-escaping="yes">="</xsl:text>
      <xsl:call-template name="attributeText"><xsl:with-param name="text" select="$text"/></xsl:call-template>
      <xsl:text disable-output-escaping="yes">"</xsl:text>
    </xsl:if>
  </xsl:template>

  <!-- Text escaped by the writer as page text, its double quotes too. -->
  <xsl:template name="attributeText">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="contains($text, '&quot;')">
        <xsl:value-of select="substring-before($text, '&quot;')"/>
        <xsl:text disable-output-escaping="yes">&amp;quot;</xsl:text>
        <xsl:call-template name="attributeText">
          <xsl:with-param name="text" select="substring-after($text, '&quot;')"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="/">
    <HTML>
      <HEAD><TITLE>Кромка деталей</TITLE></HEAD>
      <BODY>
        <!-- The blocks of the page, in a container that pages them quickly. -->
        <PAGEBLOCKS>
          <H2>Кромка деталей заказа <xsl:value-of select="$values/order-label"/></H2>
          <P>Заказчик: <B><xsl:value-of select="$values/order-customer"/></B></P>
          <xsl:if test="$edgings">
            <H3>Обозначения</H3>
            <TABLE CELLSPACING="0" CELLPADDING="4">
              <xsl:for-each select="$edgings">
                <TR>
                  <TD WIDTH="120">
                    <xsl:call-template name="edgesView">
                      <xsl:with-param name="top" select="string(name)"/>
                      <xsl:with-param name="bottom" select="string(name)"/>
                      <xsl:with-param name="ratio" select="15"/>
                    </xsl:call-template>
                  </TD>
                  <TD><xsl:value-of select="name"/></TD>
                </TR>
              </xsl:for-each>
            </TABLE>
          </xsl:if>
          <H3>Детали</H3>
          <xsl:choose>
            <xsl:when test="$parts">
              <TABLE BORDER="1" CELLSPACING="0" CELLPADDING="6" WIDTH="100%">
                <TR BGCOLOR="#E0E0E0">
                  <TH>Деталь</TH>
                  <TH>Кол-во</TH>
                  <TH WIDTH="30%">Кромка</TH>
                </TR>
                <xsl:apply-templates select="$parts"/>
              </TABLE>
            </xsl:when>
            <xsl:otherwise>
              <P>В заказе нет деталей.</P>
            </xsl:otherwise>
          </xsl:choose>
        </PAGEBLOCKS>
      </BODY>
    </HTML>
  </xsl:template>

  <xsl:template match="order-parts/element">
    <xsl:variable name="scheme" select="key('object', concat(partScheme/@class, ' ', partScheme/@uid))"/>
    <!-- The rectangle has the part's proportions, within reason for a table row. -->
    <xsl:variable name="shape" select="round($scheme/height div $scheme/width * 100)"/>
    <TR>
      <TD>
        <B><xsl:value-of select="$scheme/label"/></B>
        <xsl:text> </xsl:text>
        <xsl:value-of select="$scheme/name"/>
        <BR/>
        <xsl:call-template name="length"><xsl:with-param name="metres" select="$scheme/width"/></xsl:call-template>
        <xsl:text> x </xsl:text>
        <xsl:call-template name="length"><xsl:with-param name="metres" select="$scheme/height"/></xsl:call-template>
        <xsl:text> </xsl:text>
        <xsl:value-of select="$values/linear-unit-name"/>
      </TD>
      <TD ALIGN="RIGHT"><xsl:value-of select="quantity"/></TD>
      <TD>
        <xsl:variable name="left"><xsl:call-template name="edgeName"><xsl:with-param name="pointer" select="leftEdge"/></xsl:call-template></xsl:variable>
        <xsl:variable name="right"><xsl:call-template name="edgeName"><xsl:with-param name="pointer" select="rightEdge"/></xsl:call-template></xsl:variable>
        <xsl:variable name="top"><xsl:call-template name="edgeName"><xsl:with-param name="pointer" select="topEdge"/></xsl:call-template></xsl:variable>
        <xsl:variable name="bottom"><xsl:call-template name="edgeName"><xsl:with-param name="pointer" select="bottomEdge"/></xsl:call-template></xsl:variable>
        <xsl:call-template name="edgesView">
          <xsl:with-param name="left" select="$left"/>
          <xsl:with-param name="right" select="$right"/>
          <xsl:with-param name="top" select="$top"/>
          <xsl:with-param name="bottom" select="$bottom"/>
          <xsl:with-param name="ratio">
            <xsl:choose>
              <xsl:when test="not($shape &gt;= 20)">20</xsl:when>
              <xsl:when test="$shape &gt; 60">60</xsl:when>
              <xsl:otherwise><xsl:value-of select="$shape"/></xsl:otherwise>
            </xsl:choose>
          </xsl:with-param>
        </xsl:call-template>
      </TD>
    </TR>
  </xsl:template>
</xsl:stylesheet>
